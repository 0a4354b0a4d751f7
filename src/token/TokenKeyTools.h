// Putting master keys into a token and looking at them: a key file's keys imported as
// sensitive, non-extractable keys labelled G0…G3; keys generated inside the token; the
// token's secret keys described by their attributes, never their values.
#pragma once

#include "production/MasterKeyFile.h"
#include "token/TokenSession.h"

#include <string>
#include <vector>

namespace velmar::token {

inline constexpr CK_ULONG kGeneratedKeyBytes = 32;

// Imports each key of the file as "G<set>". Nothing is created when the token already holds a
// key of one of these labels; each key is checked afterwards to give the file's HMAC, and all
// the imported keys are removed again when one does not. Returns the labels. Throws
// production::SeedKeyError.
std::vector<std::string> importKeys(TokenSession& session, production::MasterKeys& keys);

// Generates a key of kGeneratedKeyBytes inside the token for each set, labelled "G<set>";
// nothing is created when one of the labels is taken. Throws production::SeedKeyError.
std::vector<std::string> generateKeys(TokenSession& session, const std::vector<int>& sets);

// "G0,G3" as sets; nothing for any other text.
std::optional<std::vector<int>> setsOfText(const std::string& text);

// "CKK_GENERIC_SECRET" and the like.
std::string keyTypeName(CK_KEY_TYPE type);

}  // namespace velmar::token
