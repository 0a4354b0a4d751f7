/*
 * The default hook, which returns the inner driver's status unchanged.
 */
#include "driver/ForwardingReaderDriver.h"

namespace velmar {

int ForwardingReaderDriver::answered(ReaderOperation, int status)
{
    return status;
}

}  // namespace velmar
