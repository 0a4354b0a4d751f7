/*
 * Loads PKCS#11 modules by path and turns their return codes into names and exceptions. load takes
 * a module through dlopen, its function list and C_Initialize in that order, and a failure at any
 * step ends in SeedKeyError. Loaded modules are kept in a map of weak pointers, so callers with
 * the same path share one module, and the map itself does not keep it loaded.
 */
#include "token/Pkcs11Module.h"

#include "common/Placeholders.h"
#include "production/SeedKeySource.h"
#include "token/TokenMessages.h"

#include <dlfcn.h>

#include <cstdio>
#include <map>
#include <mutex>

namespace velmar::token {

namespace {
std::mutex& modulesLock()
{
    static std::mutex lock;
    return lock;
}

std::map<std::string, std::weak_ptr<Pkcs11Module>>& loadedModules()
{
    static std::map<std::string, std::weak_ptr<Pkcs11Module>> modules;
    return modules;
}

// Throws, so a caller must close its library handle before calling this.
[[noreturn]] void refuseModule(const std::string& path, const std::string& why)
{
    throw production::SeedKeyError(msg::kTokenRefused +
                                   fillPlaceholders(msg::kTokenModuleUnloaded.view(), {path, why}));
}

struct NamedValue {
    CK_RV rv;
    const char* name;
};

// Searched from the top by returnValueName; a code left out of the table is still reported, as a
// number.
constexpr NamedValue kNames[] = {
    {.rv = CKR_OK, .name = "CKR_OK"},
    {.rv = CKR_GENERAL_ERROR, .name = "CKR_GENERAL_ERROR"},
    {.rv = CKR_FUNCTION_FAILED, .name = "CKR_FUNCTION_FAILED"},
    {.rv = CKR_ARGUMENTS_BAD, .name = "CKR_ARGUMENTS_BAD"},
    {.rv = CKR_ATTRIBUTE_VALUE_INVALID, .name = "CKR_ATTRIBUTE_VALUE_INVALID"},
    {.rv = CKR_DEVICE_ERROR, .name = "CKR_DEVICE_ERROR"},
    {.rv = CKR_DEVICE_MEMORY, .name = "CKR_DEVICE_MEMORY"},
    {.rv = CKR_DEVICE_REMOVED, .name = "CKR_DEVICE_REMOVED"},
    {.rv = CKR_KEY_HANDLE_INVALID, .name = "CKR_KEY_HANDLE_INVALID"},
    {.rv = CKR_KEY_SIZE_RANGE, .name = "CKR_KEY_SIZE_RANGE"},
    {.rv = CKR_KEY_TYPE_INCONSISTENT, .name = "CKR_KEY_TYPE_INCONSISTENT"},
    {.rv = CKR_KEY_FUNCTION_NOT_PERMITTED, .name = "CKR_KEY_FUNCTION_NOT_PERMITTED"},
    {.rv = CKR_MECHANISM_INVALID, .name = "CKR_MECHANISM_INVALID"},
    {.rv = CKR_OBJECT_HANDLE_INVALID, .name = "CKR_OBJECT_HANDLE_INVALID"},
    {.rv = CKR_PIN_INCORRECT, .name = "CKR_PIN_INCORRECT"},
    {.rv = CKR_PIN_LEN_RANGE, .name = "CKR_PIN_LEN_RANGE"},
    {.rv = CKR_PIN_LOCKED, .name = "CKR_PIN_LOCKED"},
    {.rv = CKR_SESSION_CLOSED, .name = "CKR_SESSION_CLOSED"},
    {.rv = CKR_SESSION_HANDLE_INVALID, .name = "CKR_SESSION_HANDLE_INVALID"},
    {.rv = CKR_SLOT_ID_INVALID, .name = "CKR_SLOT_ID_INVALID"},
    {.rv = CKR_TEMPLATE_INCOMPLETE, .name = "CKR_TEMPLATE_INCOMPLETE"},
    {.rv = CKR_TEMPLATE_INCONSISTENT, .name = "CKR_TEMPLATE_INCONSISTENT"},
    {.rv = CKR_TOKEN_NOT_PRESENT, .name = "CKR_TOKEN_NOT_PRESENT"},
    {.rv = CKR_TOKEN_NOT_RECOGNIZED, .name = "CKR_TOKEN_NOT_RECOGNIZED"},
    {.rv = CKR_USER_NOT_LOGGED_IN, .name = "CKR_USER_NOT_LOGGED_IN"},
    {.rv = CKR_USER_PIN_NOT_INITIALIZED, .name = "CKR_USER_PIN_NOT_INITIALIZED"},
    {.rv = CKR_CRYPTOKI_NOT_INITIALIZED, .name = "CKR_CRYPTOKI_NOT_INITIALIZED"},
};
}  // namespace

std::string returnValueName(CK_RV rv)
{
    for (const NamedValue& named : kNames)
        if (named.rv == rv)
            return named.name;
    // Room for the longest text: 6 characters of "CKR 0x", 16 hex digits of a 64-bit value and the
    // closing zero make 23.
    char hex[24];
    std::snprintf(hex, sizeof hex, "CKR 0x%lx", static_cast<unsigned long>(rv));
    return hex;
}

void checkCall(CK_RV rv, const char* call)
{
    if (rv != CKR_OK)
        throw production::SeedKeyError(msg::kTokenRefused +
                                       fillPlaceholders(msg::kTokenCallFailed.view(), {call, returnValueName(rv)}));
}

std::shared_ptr<Pkcs11Module> Pkcs11Module::load(const std::string& path)
{
    // Held for the whole load, so two threads asking for the same path cannot both open and
    // initialise it.
    const std::lock_guard held(modulesLock());
    // A new path gets an empty entry here, which locks to null just as an expired one does; both
    // go on to load. An entry left by a failed load therefore does not block a later try.
    if (auto shared = loadedModules()[path].lock())
        return shared;
    // RTLD_NOW makes a missing symbol fail here instead of at some later call; RTLD_LOCAL keeps
    // the module's symbols from being used to resolve those of other libraries.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // dlerror may return null, which must not be turned into a std::string.
        const char* why = ::dlerror();
        refuseModule(path, why ? why : "dlopen");
    }
    auto getList = reinterpret_cast<CK_C_GetFunctionList>(::dlsym(handle, "C_GetFunctionList"));
    CK_FUNCTION_LIST* functions = nullptr;
    if (!getList || getList(&functions) != CKR_OK || !functions) {
        ::dlclose(handle);
        refuseModule(path, "C_GetFunctionList");
    }
    CK_C_INITIALIZE_ARGS arguments{};
    // With no mutex callbacks given, this flag tells the module that it may be called from several
    // threads and should use the system's own locks.
    arguments.flags = CKF_OS_LOCKING_OK;
    const CK_RV rv = functions->C_Initialize(&arguments);
    // A module that other code in the process has initialised already is usable, so that answer is
    // accepted.
    if (rv != CKR_OK && rv != CKR_CRYPTOKI_ALREADY_INITIALIZED) {
        ::dlclose(handle);
        refuseModule(path, "C_Initialize: " + returnValueName(rv));
    }
    // The constructor is private, which rules out std::make_shared.
    std::shared_ptr<Pkcs11Module> module(new Pkcs11Module(handle, functions));
    loadedModules()[path] = module;
    return module;
}

Pkcs11Module::~Pkcs11Module()
{
    // Finalised before dlclose, since the function list and its code are gone once the library is
    // unloaded.
    m_functions->C_Finalize(nullptr);
    ::dlclose(m_handle);
}

}  // namespace velmar::token
