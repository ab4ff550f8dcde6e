// Password hashes of the user directory: Argon2id through libsodium, in its
// self-describing text form "$argon2id$v=19$m=<KiB>,t=<passes>,p=1$<salt>$<hash>"
// (a random salt of 16 bytes, a 32-byte hash). Not installed: the directory
// is the only user; the benchmark and the tests of the hash reach it through
// the library's objects.
#pragma once

#include "vrelUserDirectory.h"

#include <QByteArray>
#include <QStringView>

// The hash of `password` at `cost`; EUserDirectoryError when the memory the
// cost asks for cannot be had. The password's bytes are wiped after use.
QByteArray HashPassword(QStringView password, const TVrelPasswordCost &cost);

// Whether `password` is the one `hash` was made from, compared in constant
// time; false for a hash that is not an Argon2id hash text.
bool VerifyPassword(const QByteArray &hash, QStringView password);

// Whether `hash` was made with another cost (or is no Argon2id hash).
bool PasswordHashNeedsRenewal(const QByteArray &hash, const TVrelPasswordCost &cost);

// Whether `hash` has the form HashPassword gives.
bool IsPasswordHash(const QByteArray &hash);
