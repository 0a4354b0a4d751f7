// What each PC/SC result means for the operator.
#include "driver/Status.h"
#include "driver/pcsc/PcscTransport.h"

namespace velmar::pcsc {

int statusForPcscResult(LONG result)
{
    switch (result) {
    case SCARD_S_SUCCESS: return status::kOk;
    case SCARD_E_NO_SERVICE:
    case SCARD_E_SERVICE_STOPPED: return status::kNoService;
    case SCARD_E_NO_READERS_AVAILABLE:
    case SCARD_E_UNKNOWN_READER: return status::kNoReader;
    case SCARD_E_READER_UNAVAILABLE: return status::kReaderRemoved;
    case SCARD_E_NO_SMARTCARD: return status::kNoChip;
    case SCARD_W_REMOVED_CARD: return status::kCardRemoved;
    case SCARD_W_RESET_CARD:  // another program reset the card: what was presented is gone
    case SCARD_W_UNPOWERED_CARD: return status::kNotPowered;
    case SCARD_E_PROTO_MISMATCH:
    case SCARD_W_UNSUPPORTED_CARD:
    case SCARD_E_CARD_UNSUPPORTED:
    case SCARD_E_INVALID_ATR:
    case SCARD_E_READER_UNSUPPORTED: return status::kProtocolMismatch;
    case SCARD_W_UNRESPONSIVE_CARD:  // no answer to reset: not a T=0 card, or put in wrongly
    case SCARD_E_INSUFFICIENT_BUFFER: return status::kUnexpectedAnswer;
    case SCARD_E_SHARING_VIOLATION: return status::kReaderBusy;
    case SCARD_E_INVALID_PARAMETER:
    case SCARD_E_INVALID_VALUE: return status::kBadArgument;
    default:  // communication faults, time-outs, internal errors of the service
        return status::kTransportError;
    }
}

}  // namespace velmar::pcsc
