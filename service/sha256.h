#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <memory>

namespace velmo::service {

// SHA-256 through libcrypto, which uses the processor's SHA instructions
// where it has them: a corpus of hundreds of megabytes hashes in a fraction of
// a second instead of seconds. The digests are the same as any other
// SHA-256's, so versions derived from them do not change.
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void addData(QByteArrayView data);
    // The 32-byte digest of everything added; the hash is spent afterwards.
    QByteArray result();

    static QByteArray hash(QByteArrayView data);

private:
    struct Context;
    std::unique_ptr<Context> _context;
};

} // namespace velmo::service
