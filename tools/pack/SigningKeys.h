// RSA key pairs in PEM files for vorlume-pack (OpenSSL).
#pragma once

#include "Unit_ContainerBuilder.h"
#include "packages/Unit_CryptedResource.h"

#include <string>

// Makes a 1024-bit key pair with the public exponent 257 and writes the
// private key (owner-only) and, when publicPath is not empty, the public key.
TSigningKey GenerateSigningKey(const std::string& privatePath, const std::string& publicPath);

// Reads a private key (an encrypted one with the pass phrase in the
// environment variable VORLUME_SIGNING_KEY_PASSPHRASE).
TSigningKey LoadSigningKey(const std::string& path);

// Reads the public half from a public or private key file.
TContainerPublicKey LoadPublicKey(const std::string& path);

// The SHA-256 of the public half in DER form (SubjectPublicKeyInfo), as 64
// hexadecimal digits: what "openssl pkey -pubout -outform DER | sha256sum" shows.
std::string KeyFingerprint(const std::string& path);
