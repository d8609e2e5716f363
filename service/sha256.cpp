#include "sha256.h"

#include <cstdlib>
#include <openssl/evp.h>

namespace velmo::service {

struct Sha256::Context {
    EVP_MD_CTX* md = nullptr;
};

namespace {

// libcrypto only fails here when it cannot allocate; carrying on would hand
// out a version that is not the content's.
void require(bool ok) {
    if (!ok)
        std::abort();
}

} // namespace

Sha256::Sha256() : _context(std::make_unique<Context>()) {
    _context->md = EVP_MD_CTX_new();
    require(_context->md && EVP_DigestInit_ex(_context->md, EVP_sha256(), nullptr) == 1);
}

Sha256::~Sha256() {
    EVP_MD_CTX_free(_context->md);
}

void Sha256::addData(QByteArrayView data) {
    require(EVP_DigestUpdate(_context->md, data.data(), size_t(data.size())) == 1);
}

QByteArray Sha256::result() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    require(EVP_DigestFinal_ex(_context->md, digest, &length) == 1);
    return QByteArray(reinterpret_cast<const char*>(digest), int(length));
}

QByteArray Sha256::hash(QByteArrayView data) {
    Sha256 sha;
    sha.addData(data);
    return sha.result();
}

} // namespace velmo::service
