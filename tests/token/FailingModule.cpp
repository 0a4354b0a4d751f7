// A PKCS#11 module for the tests: SoftHSM's, except that C_Sign fails with
// CKR_DEVICE_REMOVED once the file that VELMAR_TEST_TOKEN_GONE names exists, as when a
// token is pulled out in the middle of a run.
#include <p11-kit/pkcs11.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>

namespace {
CK_FUNCTION_LIST g_functions;
CK_C_Sign g_sign = nullptr;

bool tokenGone()
{
    const char* marker = std::getenv("VELMAR_TEST_TOKEN_GONE");
    return marker && ::access(marker, F_OK) == 0;
}

CK_RV failingSign(CK_SESSION_HANDLE session, CK_BYTE_PTR data, CK_ULONG length, CK_BYTE_PTR signature,
                  CK_ULONG_PTR signatureLength)
{
    if (tokenGone())
        return CKR_DEVICE_REMOVED;
    return g_sign(session, data, length, signature, signatureLength);
}
}  // namespace

extern "C" __attribute__((visibility("default"))) CK_RV C_GetFunctionList(CK_FUNCTION_LIST_PTR_PTR list)
{
    if (!g_sign) {
        void* softhsm = ::dlopen(SOFTHSM_MODULE, RTLD_NOW | RTLD_LOCAL);
        if (!softhsm)
            return CKR_GENERAL_ERROR;
        auto getList = reinterpret_cast<CK_C_GetFunctionList>(::dlsym(softhsm, "C_GetFunctionList"));
        CK_FUNCTION_LIST* real = nullptr;
        if (!getList || getList(&real) != CKR_OK)
            return CKR_GENERAL_ERROR;
        g_functions = *real;
        g_sign = real->C_Sign;
        g_functions.C_Sign = &failingSign;
    }
    *list = &g_functions;
    return CKR_OK;
}
