/*
 * Wraps one PKCS#11 session in an object that closes it on destruction. Opening loads the module,
 * picks the single matching slot, opens the session and logs in; after that the methods work on
 * object handles through the same session. Creating and generating return a handle that describe,
 * hmac and destroy accept, while findKeys searches for handles and describes each one. A failed
 * operation is reported through checkCall, whereas an attribute that cannot be read becomes an
 * empty value in the description.
 */
#include "token/TokenSession.h"

#include "common/Placeholders.h"
#include "production/SeedKeySource.h"
#include "token/TokenMessages.h"
#include "token/TokenPin.h"

#include <openssl/crypto.h>

#include <iterator>

namespace velmar::token {

namespace {
[[noreturn]] void refuse(const std::string& why)
{
    throw production::SeedKeyError(msg::kTokenRefused + why);
}

CK_TOKEN_INFO tokenInfo(CK_FUNCTION_LIST& f, CK_SLOT_ID slot)
{
    CK_TOKEN_INFO info{};
    checkCall(f.C_GetTokenInfo(slot, &info), "C_GetTokenInfo");
    return info;
}

// The one slot whose token the URI names.
CK_SLOT_ID slotOf(CK_FUNCTION_LIST& f, const TokenUri& uri)
{
    CK_ULONG count = 0;
    // Asked with a null list, the module gives just the number of slots holding a token; the
    // second call fills the list.
    checkCall(f.C_GetSlotList(CK_TRUE, nullptr, &count), "C_GetSlotList");
    std::vector<CK_SLOT_ID> slots(count);
    checkCall(f.C_GetSlotList(CK_TRUE, slots.data(), &count), "C_GetSlotList");
    // A token may be pulled out between the two calls, so the list is cut to the count the second
    // one reported.
    slots.resize(count);
    std::optional<CK_SLOT_ID> found;
    for (CK_SLOT_ID slot : slots) {
        CK_TOKEN_INFO info{};
        // A slot that cannot be read is passed over like one that does not match, so a faulty
        // reader does not hide the token wanted.
        if (f.C_GetTokenInfo(slot, &info) != CKR_OK || !(info.flags & CKF_TOKEN_INITIALIZED) || !uri.matchesToken(info))
            continue;
        // The loop goes on after the first match to find a second one; taking the first would let
        // slot order decide which token gets the PIN.
        if (found)
            refuse(msg::kTokenSeveral + uri.text());
        found = slot;
    }
    if (!found)
        refuse(msg::kTokenNotFound + uri.text());
    return *found;
}

// "Wrong PIN for token T; one try is left…" from what the token says after the refusal.
std::string wrongPinText(CK_FUNCTION_LIST& f, CK_SLOT_ID slot, const std::string& label)
{
    CK_TOKEN_INFO info{};
    // Read again because the failed login may have changed the flags. When they cannot be read,
    // zero leaves the plain wrong-PIN text.
    const CK_FLAGS flags = f.C_GetTokenInfo(slot, &info) == CKR_OK ? info.flags : 0;
    if (flags & CKF_USER_PIN_LOCKED)
        return fillPlaceholders(msg::kTokenPinLocked.view(), {label});
    std::string text = fillPlaceholders(msg::kTokenPinWrong.view(), {label});
    // Tested before the low count, since a token may set both flags and the last try is the more
    // urgent warning.
    if (flags & CKF_USER_PIN_FINAL_TRY)
        text += msg::kTokenPinFinalTry;
    else if (flags & CKF_USER_PIN_COUNT_LOW)
        text += msg::kTokenPinCountLow;
    return text;
}

void logIn(CK_FUNCTION_LIST& f, CK_SESSION_HANDLE session, CK_SLOT_ID slot, const TokenUri& uri,
           const std::string& label)
{
    const CK_TOKEN_INFO info = tokenInfo(f, slot);
    // A token that needs no login returns here, before any PIN source is consulted.
    if (!(info.flags & CKF_LOGIN_REQUIRED))
        return;
    // Refused before the PIN is fetched, so the operator is not asked for one that cannot work.
    if (info.flags & CKF_USER_PIN_LOCKED)
        refuse(fillPlaceholders(msg::kTokenPinLocked.view(), {label}));
    CK_RV rv = CKR_OK;
    if (info.flags & CKF_PROTECTED_AUTHENTICATION_PATH) {
        // The token has its own way of taking the PIN, such as a keypad on the reader; PKCS#11
        // wants a null PIN for that, and the program never sees it.
        rv = f.C_Login(session, CKU_USER, nullptr, 0);
    } else {
        std::string pin = tokenPin(uri, label);
        rv = f.C_Login(session, CKU_USER, reinterpret_cast<CK_UTF8CHAR*>(pin.data()), pin.size());
        // Wiped before the result is looked at, because the refusals below leave by throwing.
        OPENSSL_cleanse(pin.data(), pin.size());
    }
    // Login belongs to the application's use of the token, not to one session, so another open
    // session may have logged in already; that counts as success.
    if (rv == CKR_OK || rv == CKR_USER_ALREADY_LOGGED_IN)
        return;
    if (rv == CKR_PIN_INCORRECT || rv == CKR_PIN_LOCKED)
        refuse(wrongPinText(f, slot, label));
    checkCall(rv, "C_Login");
}

template <typename T>
std::optional<T> scalarAttribute(CK_FUNCTION_LIST& f, CK_SESSION_HANDLE session, CK_OBJECT_HANDLE object,
                                 CK_ATTRIBUTE_TYPE type)
{
    T value{};
    CK_ATTRIBUTE attribute{.type = type, .pValue = &value, .ulValueLen = sizeof value};
    // A reply of another size than T is treated as no answer, since value would then not be a
    // properly filled T.
    if (f.C_GetAttributeValue(session, object, &attribute, 1) != CKR_OK || attribute.ulValueLen != sizeof value)
        return std::nullopt;
    return value;
}

std::vector<std::uint8_t> bytesAttribute(CK_FUNCTION_LIST& f, CK_SESSION_HANDLE session, CK_OBJECT_HANDLE object,
                                         CK_ATTRIBUTE_TYPE type)
{
    // With a null pointer the first call returns just the length, which sizes the buffer for the
    // second.
    CK_ATTRIBUTE attribute{.type = type, .pValue = nullptr, .ulValueLen = 0};
    if (f.C_GetAttributeValue(session, object, &attribute, 1) != CKR_OK ||
        attribute.ulValueLen == CK_UNAVAILABLE_INFORMATION)
        return {};
    std::vector<std::uint8_t> value(attribute.ulValueLen);
    attribute.pValue = value.data();
    if (f.C_GetAttributeValue(session, object, &attribute, 1) != CKR_OK)
        return {};
    return value;
}

std::optional<bool> flagAttribute(CK_FUNCTION_LIST& f, CK_SESSION_HANDLE session, CK_OBJECT_HANDLE object,
                                  CK_ATTRIBUTE_TYPE type)
{
    const auto value = scalarAttribute<CK_BBOOL>(f, session, object, type);
    // An attribute the token does not give stays empty instead of becoming false, so callers can
    // tell "not extractable" from "not known".
    return value ? std::optional<bool>(*value == CK_TRUE) : std::nullopt;
}
}  // namespace

std::unique_ptr<TokenSession> TokenSession::open(const TokenUri& uri)
{
    auto module = Pkcs11Module::load(uri.modulePath());
    CK_FUNCTION_LIST& f = module->functions();
    const CK_SLOT_ID slot = slotOf(f, uri);
    const CK_TOKEN_INFO info = tokenInfo(f, slot);
    const std::string label = paddedText(info.label, sizeof info.label);
    CK_SESSION_HANDLE session = 0;
    // PKCS#11 requires the serial flag on every session; the read-write flag is needed to create
    // or destroy objects stored in the token.
    checkCall(f.C_OpenSession(slot, CKF_SERIAL_SESSION | CKF_RW_SESSION, nullptr, nullptr, &session), "C_OpenSession");
    // The object takes over the session before the login, so a refused PIN destroys it and closes
    // the session. f stays valid because the module is moved into the object, not released.
    std::unique_ptr<TokenSession> opened(new TokenSession(std::move(module), session, label));
    logIn(f, session, slot, uri, label);
    return opened;
}

TokenSession::~TokenSession()
{
    // The body runs before the members are destroyed, so the module is still held for this call.
    // The result is ignored because a destructor has no good way to report it.
    f().C_CloseSession(m_session);
}

std::vector<TokenKeyInfo> TokenSession::findKeys(const std::optional<std::string>& label,
                                                 const std::optional<std::vector<std::uint8_t>>& id)
{
    CK_OBJECT_CLASS secretKey = CKO_SECRET_KEY;
    std::vector<CK_ATTRIBUTE> wanted{{.type = CKA_CLASS, .pValue = &secretKey, .ulValueLen = sizeof secretKey}};
    // The template takes pointers to writable memory, so the label and id are copied into locals
    // that outlive the call using them.
    std::string labelValue = label.value_or("");
    std::vector<std::uint8_t> idValue = id.value_or(std::vector<std::uint8_t>{});
    // Each criterion narrows the search, as an object must match every attribute in the template;
    // with the class alone, all secret keys the session can see are found.
    if (label)
        wanted.push_back({.type = CKA_LABEL, .pValue = labelValue.data(), .ulValueLen = labelValue.size()});
    if (id)
        wanted.push_back({.type = CKA_ID, .pValue = idValue.data(), .ulValueLen = idValue.size()});
    checkCall(f().C_FindObjectsInit(m_session, wanted.data(), wanted.size()), "C_FindObjectsInit");
    std::vector<CK_OBJECT_HANDLE> handles;
    for (;;) {
        CK_OBJECT_HANDLE batch[16];
        CK_ULONG count = 0;
        const CK_RV rv = f().C_FindObjects(m_session, batch, std::size(batch), &count);
        if (rv != CKR_OK) {
            // A session can run one search at a time, so it is ended before the throw; left open,
            // it would make the next C_FindObjectsInit fail.
            f().C_FindObjectsFinal(m_session);
            checkCall(rv, "C_FindObjects");
        }
        // Only an empty batch ends the search, not a short one: 20 keys arrive as, say, 16, then
        // 4, then 0.
        if (count == 0)
            break;
        handles.insert(handles.end(), batch, batch + count);
    }
    checkCall(f().C_FindObjectsFinal(m_session), "C_FindObjectsFinal");
    std::vector<TokenKeyInfo> keys;
    for (CK_OBJECT_HANDLE handle : handles)
        keys.push_back(describe(handle));
    return keys;
}

TokenKeyInfo TokenSession::describe(CK_OBJECT_HANDLE key)
{
    // Each attribute is asked for in its own call, so one that the token refuses leaves its field
    // empty without affecting the others.
    const auto label = bytesAttribute(f(), m_session, key, CKA_LABEL);
    return TokenKeyInfo{
        .handle = key,
        .label = std::string(label.begin(), label.end()),
        .id = bytesAttribute(f(), m_session, key, CKA_ID),
        .type = scalarAttribute<CK_KEY_TYPE>(f(), m_session, key, CKA_KEY_TYPE),
        .length = scalarAttribute<CK_ULONG>(f(), m_session, key, CKA_VALUE_LEN),
        .sensitive = flagAttribute(f(), m_session, key, CKA_SENSITIVE),
        .extractable = flagAttribute(f(), m_session, key, CKA_EXTRACTABLE),
        .sign = flagAttribute(f(), m_session, key, CKA_SIGN),
        .onToken = flagAttribute(f(), m_session, key, CKA_TOKEN),
    };
}

Sha256Digest TokenSession::hmac(CK_OBJECT_HANDLE key, std::span<const std::uint8_t> message)
{
    CK_MECHANISM mechanism{.mechanism = CKM_SHA256_HMAC, .pParameter = nullptr, .ulParameterLen = 0};
    // Starts the signing operation that C_Sign completes; the two must follow each other on this
    // session.
    checkCall(f().C_SignInit(m_session, &mechanism, key), "C_SignInit");
    // C_Sign takes a pointer to non-const data, hence the copy of the read-only message.
    std::vector<std::uint8_t> input(message.begin(), message.end());
    Sha256Digest mac{};
    CK_ULONG length = mac.size();
    checkCall(f().C_Sign(m_session, input.data(), input.size(), mac.data(), &length), "C_Sign");
    // A MAC that is not 32 bytes long is reported as a general failure, because the rest of the
    // array would still hold zeros and pass for a result.
    if (length != mac.size())
        checkCall(CKR_GENERAL_ERROR, "C_Sign");
    return mac;
}

bool TokenSession::hasHmac()
{
    CK_SESSION_INFO session{};
    // The object keeps no slot number, so it is asked from the session. An error on the mechanism
    // query below means "not supported", while one here is a failed call.
    checkCall(f().C_GetSessionInfo(m_session, &session), "C_GetSessionInfo");
    CK_MECHANISM_INFO info{};
    return f().C_GetMechanismInfo(session.slotID, CKM_SHA256_HMAC, &info) == CKR_OK && (info.flags & CKF_SIGN);
}

CK_OBJECT_HANDLE TokenSession::createKey(const std::string& label, std::span<const std::uint8_t> value, bool onToken)
{
    CK_OBJECT_CLASS secretKey = CKO_SECRET_KEY;
    CK_KEY_TYPE type = CKK_GENERIC_SECRET;
    // onToken decides CKA_TOKEN alone; a session key gets the same protection flags as a stored
    // one and disappears when the session closes.
    CK_BBOOL yes = CK_TRUE, no = CK_FALSE, token = onToken ? CK_TRUE : CK_FALSE;
    std::string labelValue = label;
    std::vector<std::uint8_t> bytes(value.begin(), value.end());
    CK_ATTRIBUTE attributes[] = {
        {.type = CKA_CLASS, .pValue = &secretKey, .ulValueLen = sizeof secretKey},
        {.type = CKA_KEY_TYPE, .pValue = &type, .ulValueLen = sizeof type},
        {.type = CKA_TOKEN, .pValue = &token, .ulValueLen = sizeof token},
        {.type = CKA_PRIVATE, .pValue = &yes, .ulValueLen = sizeof yes},
        {.type = CKA_SENSITIVE, .pValue = &yes, .ulValueLen = sizeof yes},
        {.type = CKA_EXTRACTABLE, .pValue = &no, .ulValueLen = sizeof no},
        {.type = CKA_SIGN, .pValue = &yes, .ulValueLen = sizeof yes},
        {.type = CKA_LABEL, .pValue = labelValue.data(), .ulValueLen = labelValue.size()},
        {.type = CKA_VALUE, .pValue = bytes.data(), .ulValueLen = bytes.size()},
    };
    CK_OBJECT_HANDLE key = 0;
    const CK_RV rv = f().C_CreateObject(m_session, attributes, std::size(attributes), &key);
    // The key's bytes are wiped before rv is checked, since checkCall may throw and skip anything
    // after it.
    OPENSSL_cleanse(bytes.data(), bytes.size());
    checkCall(rv, "C_CreateObject");
    return key;
}

CK_OBJECT_HANDLE TokenSession::generateKey(const std::string& label, CK_ULONG bytes)
{
    CK_OBJECT_CLASS secretKey = CKO_SECRET_KEY;
    CK_KEY_TYPE type = CKK_GENERIC_SECRET;
    CK_BBOOL yes = CK_TRUE, no = CK_FALSE;
    std::string labelValue = label;
    // Unlike createKey, this template holds a length and no CKA_VALUE: the token makes the value
    // itself, and this mechanism needs to be told how many bytes. The key is always stored in the
    // token.
    CK_ATTRIBUTE attributes[] = {
        {.type = CKA_CLASS, .pValue = &secretKey, .ulValueLen = sizeof secretKey},
        {.type = CKA_KEY_TYPE, .pValue = &type, .ulValueLen = sizeof type},
        {.type = CKA_TOKEN, .pValue = &yes, .ulValueLen = sizeof yes},
        {.type = CKA_PRIVATE, .pValue = &yes, .ulValueLen = sizeof yes},
        {.type = CKA_SENSITIVE, .pValue = &yes, .ulValueLen = sizeof yes},
        {.type = CKA_EXTRACTABLE, .pValue = &no, .ulValueLen = sizeof no},
        {.type = CKA_SIGN, .pValue = &yes, .ulValueLen = sizeof yes},
        {.type = CKA_VALUE_LEN, .pValue = &bytes, .ulValueLen = sizeof bytes},
        {.type = CKA_LABEL, .pValue = labelValue.data(), .ulValueLen = labelValue.size()},
    };
    CK_MECHANISM mechanism{.mechanism = CKM_GENERIC_SECRET_KEY_GEN, .pParameter = nullptr, .ulParameterLen = 0};
    CK_OBJECT_HANDLE key = 0;
    checkCall(f().C_GenerateKey(m_session, &mechanism, attributes, std::size(attributes), &key), "C_GenerateKey");
    return key;
}

void TokenSession::destroy(CK_OBJECT_HANDLE object)
{
    // Takes any object handle of this session; for a key stored in the token the removal is
    // permanent.
    checkCall(f().C_DestroyObject(m_session, object), "C_DestroyObject");
}

}  // namespace velmar::token
