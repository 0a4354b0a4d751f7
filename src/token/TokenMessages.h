// Texts of master keys held in a PKCS#11 token: opening it, its PIN, its keys and their checks.
#pragma once

#include "common/Text.h"

namespace velmar::msg {

// Goes in front of the reason in each refusal thrown by the token code; the reason follows
// directly, so the separator belongs to this text.
inline constexpr Text kTokenRefused{"密钥令牌不能用：", "Key token cannot be used: "};
// %1 is the URI parser's own message and %2 the text as given. Values are passed by position, so
// both languages must give a number the same meaning.
inline constexpr Text kTokenBadUri{"PKCS#11 地址不对（%1）：%2", "The PKCS#11 URI is wrong (%1): %2"};
// Ends in a colon because TokenUri::parse appends the URI itself; there is no placeholder to fill.
inline constexpr Text kTokenNeedsModule{"PKCS#11 地址要用 module-path=… 指明令牌的模块：",
                                        "The PKCS#11 URI must name the token's module with module-path=…: "};
// Has no placeholder, and the URI is not appended, so this refusal does not repeat the PIN it
// complains about.
inline constexpr Text kTokenPinInUri{
    "PKCS#11 地址里不能写 PIN（别的用户能在进程列表里看到）：用 pin-source=文件，或环境变量 VELMAR_TOKEN_PIN",
    "The PKCS#11 URI must not hold the PIN (other users see it in the process list): use pin-source=FILE or "
    "the environment variable VELMAR_TOKEN_PIN"};
inline constexpr Text kTokenModuleUnloaded{"无法加载 PKCS#11 模块 %1：%2", "Cannot load the PKCS#11 module %1: %2"};
inline constexpr Text kTokenCallFailed{"%1 失败：%2", "%1 failed: %2"};
inline constexpr Text kTokenNotFound{"没有找到这个令牌（是否插上了？）：", "No such token (is it plugged in?): "};
// Used when a second present token matches; the URI is appended, as it is for kTokenNotFound.
inline constexpr Text kTokenSeveral{"有多个令牌符合这个地址，要写明 token=…：",
                                    "Several tokens match this URI; name one with token=…: "};
// Reached last in tokenPin, once the file, the environment and the prompt have given nothing.
inline constexpr Text kTokenNoPin{
    "令牌 %1 要 PIN：用 pin-source=文件（只有本用户能读），或环境变量 VELMAR_TOKEN_PIN",
    "Token %1 needs its PIN: use pin-source=FILE (readable by its owner only) or the environment variable "
    "VELMAR_TOKEN_PIN"};
// %1 is the path after any "file:" prefix was removed, %2 the reason the file reader gave.
inline constexpr Text kTokenPinFile{"PIN 文件不能用：%1：%2", "PIN file cannot be used: %1: %2"};
inline constexpr Text kTokenPinWrong{"令牌 %1 的 PIN 不对", "Wrong PIN for token %1"};
// A tail for kTokenPinWrong, not a message of its own: it starts with a semicolon and is added
// straight after it.
inline constexpr Text kTokenPinCountLow{"；令牌说已经输错过，剩下的次数不多了",
                                        "; the token says tries were lost and few are left"};
// Takes the place of kTokenPinCountLow when the token reports its final try; the two are never
// joined.
inline constexpr Text kTokenPinFinalTry{"；只剩最后一次，再错令牌就锁住了",
                                        "; one try is left: another wrong PIN locks the token"};
// Serves both before a login, when the token already reports the lock, and after a refused PIN
// that caused it.
inline constexpr Text kTokenPinLocked{"令牌 %1 的 PIN 已锁住，要由安全员解锁",
                                      "The PIN of token %1 is locked; its security officer must unlock it"};
inline constexpr Text kTokenNoKey{"令牌 %1 里没有密钥 %2", "Token %1 has no key %2"};
inline constexpr Text kTokenNoKeys{"令牌 %1 里没有 G0 到 G3 的密钥", "Token %1 holds no key G0 to G3"};
inline constexpr Text kTokenKeySeveral{"令牌 %1 里有多个密钥叫 %2", "Token %1 has several keys named %2"};
inline constexpr Text kTokenKeyExtractable{
    "令牌 %1 里的密钥 %2 可以导出（CKA_EXTRACTABLE），不能用作主密钥",
    "Key %2 in token %1 can be extracted (CKA_EXTRACTABLE) and cannot be used as a master key"};
inline constexpr Text kTokenKeyNotSensitive{
    "令牌 %1 里的密钥 %2 不是敏感密钥（CKA_SENSITIVE），不能用作主密钥",
    "Key %2 in token %1 is not sensitive (CKA_SENSITIVE) and cannot be used as a master key"};
inline constexpr Text kTokenObjectNoSet{"密钥 %1 的名字要以 G0 到 G3 开头，或者用密钥映射文件指明它是哪一组",
                                        "The key %1 must be named from G0 to G3, or given its set in a key map file"};
inline constexpr Text kTokenMapMixed{"同一个文件里不能既有主密钥又有 PKCS#11 地址",
                                     "A file cannot hold both master keys and PKCS#11 URIs"};
inline constexpr Text kTokenMapOneToken{"密钥映射文件里的地址要在同一个模块的同一个令牌上",
                                        "The URIs of a key map file must name one token of one module"};
// "Nothing changed" holds because the labels are checked before the first key is created; a check
// moved later would make this text untrue.
inline constexpr Text kTokenKeyExists{"令牌 %1 里已经有密钥 %2，没有改动",
                                      "Token %1 already holds a key %2; nothing changed"};
// States the form setsOfText accepts: bare labels, without blanks or repeats.
inline constexpr Text kTokenBadSets{"--sets 要写成 G0 到 G3，用逗号隔开：",
                                    "--sets must be G0 to G3, separated by commas: "};
inline constexpr Text kTokenImported{"已导入令牌 %1：", "Imported into token %1: "};
inline constexpr Text kTokenGenerated{"已在令牌 %1 里生成：", "Generated in token %1: "};
inline constexpr Text kTokenNoMechanism{"令牌 %1 不能做 HMAC-SHA-256（CKM_SHA256_HMAC）",
                                        "Token %1 cannot compute HMAC-SHA-256 (CKM_SHA256_HMAC)"};
// checkImported uses this when the token's result for an imported key differs from the one
// computed from the file's value.
inline constexpr Text kTokenKnownAnswerWrong{"令牌 %1 算出的 HMAC-SHA-256 不对",
                                             "Token %1 computes a wrong HMAC-SHA-256"};
inline constexpr Text kTokenSelftestPassed{"令牌自检通过：", "Token self-test passed: "};
inline constexpr Text kTokenPinPrompt{"令牌 %1 的 PIN：", "PIN of token %1: "};

}  // namespace velmar::msg
