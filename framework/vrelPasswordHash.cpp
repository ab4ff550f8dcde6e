#include "vrelPasswordHash_p.h"

#include <QString>
#include <cstring>
#include <sodium.h>

namespace {

void initSodium()
{
    // Idempotent and thread-safe; it fails only when the system has no source
    // of random numbers, and then no salt could be made.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw EUserDirectoryError(QStringLiteral("the password library could not start (no random numbers)"));
}

// The password as UTF-8 in a buffer that is wiped when it goes.
class TSecretBytes {
public:
    explicit TSecretBytes(QStringView text) : FBytes(text.toUtf8()) {}
    ~TSecretBytes()
    {
        if (!FBytes.isEmpty())
            sodium_memzero(FBytes.data(), size_t(FBytes.size()));
    }
    TSecretBytes(const TSecretBytes &) = delete;
    TSecretBytes &operator=(const TSecretBytes &) = delete;
    const char *Data() const { return FBytes.constData(); }
    unsigned long long Size() const { return static_cast<unsigned long long>(FBytes.size()); }

private:
    QByteArray FBytes;
};

// libsodium reads a hash text up to its terminating zero: copy it into a
// buffer of the size it expects, refusing longer texts.
bool toHashBuffer(const QByteArray &hash, char (&buffer)[crypto_pwhash_STRBYTES])
{
    if (hash.size() >= qsizetype(crypto_pwhash_STRBYTES) || hash.contains('\0'))
        return false;
    std::memset(buffer, 0, sizeof buffer);
    std::memcpy(buffer, hash.constData(), size_t(hash.size()));
    return true;
}

} // namespace

QByteArray HashPassword(QStringView password, const TVrelPasswordCost &cost)
{
    initSodium();
    const TSecretBytes secret(password);
    char out[crypto_pwhash_STRBYTES] = {};
    if (crypto_pwhash_str_alg(out, secret.Data(), secret.Size(), cost.Passes, size_t(cost.MemoryBytes),
                              crypto_pwhash_ALG_ARGON2ID13)
        != 0)
        throw EUserDirectoryError(QStringLiteral("not enough memory to hash a password (%1 MiB asked)")
                                      .arg(cost.MemoryBytes >> 20));
    return QByteArray(out);
}

bool VerifyPassword(const QByteArray &hash, QStringView password)
{
    initSodium();
    char buffer[crypto_pwhash_STRBYTES];
    if (!IsPasswordHash(hash) || !toHashBuffer(hash, buffer))
        return false;
    const TSecretBytes secret(password);
    return crypto_pwhash_str_verify(buffer, secret.Data(), secret.Size()) == 0;
}

bool PasswordHashNeedsRenewal(const QByteArray &hash, const TVrelPasswordCost &cost)
{
    initSodium();
    char buffer[crypto_pwhash_STRBYTES];
    if (!IsPasswordHash(hash) || !toHashBuffer(hash, buffer))
        return true;
    return crypto_pwhash_str_needs_rehash(buffer, cost.Passes, size_t(cost.MemoryBytes)) != 0;
}

bool IsPasswordHash(const QByteArray &hash)
{
    return hash.startsWith(crypto_pwhash_argon2id_STRPREFIX) && hash.size() < qsizetype(crypto_pwhash_STRBYTES);
}
