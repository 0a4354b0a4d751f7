// A PKCS#11 module loaded with dlopen and initialised once per process, shared by every
// session on it; finalised and unloaded when the last user goes.
#pragma once

#include <p11-kit/pkcs11.h>

#include <memory>
#include <string>

namespace velmar::token {

class Pkcs11Module {
public:
    // The module at path, loaded now or shared. Throws production::SeedKeyError.
    static std::shared_ptr<Pkcs11Module> load(const std::string& path);
    ~Pkcs11Module();
    Pkcs11Module(const Pkcs11Module&) = delete;
    Pkcs11Module& operator=(const Pkcs11Module&) = delete;

    CK_FUNCTION_LIST& functions() const { return *m_functions; }

private:
    Pkcs11Module(void* handle, CK_FUNCTION_LIST* functions) : m_handle(handle), m_functions(functions) {}

    void* m_handle;
    CK_FUNCTION_LIST* m_functions;
};

// "CKR_PIN_INCORRECT" and the like; the number in hex for a code without a name here.
std::string returnValueName(CK_RV rv);

// Throws production::SeedKeyError "<call> failed: <name>" unless rv is CKR_OK.
void checkCall(CK_RV rv, const char* call);

}  // namespace velmar::token
