#pragma once

#include <string_view>

#include "engine/core/crypto/md5.h"

// A 16-byte key from a password: the password cut or completed to 32 bytes with a fixed pad, hashed with MD5 and then
// 50 more times over the digest. Keys stored by earlier versions depend on every detail.
Md5Digest deriveKeyFromPassword(std::string_view password);
