// AES-256-CTR record encryption keyed by PBKDF2 from the table password: see Cipher.h.
#include "xbase/Cipher.h"

#include "xbase/Bytes.h"
#include "xbase/Error.h"

#include <cstring>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

namespace xb {
namespace {

// Turns a table password into keys and enciphers record bytes with them. A new table gets a header
// block with a fresh salt and a password check; opening the table derives the same keys from that
// block, refuses a wrong password and keeps one prepared cipher context. Each later call on a
// record only resets that context's counter block, so calls on one object must not overlap, even
// though apply is const.
constexpr char kMagic[8] = {'O', 'R', 'V', 'C', 'R', 'Y', 'P', 'T'};
constexpr std::uint32_t kIterations = 20000;

struct Keys {
  unsigned char aes[32];
  unsigned char mac[32];
};

Keys derive(const std::string& password, const unsigned char* salt, std::uint32_t iterations) {
  unsigned char out[64];
  if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt, 16, static_cast<int>(iterations),
                        EVP_sha256(), sizeof out, out) != 1)
    throw Error("테이블 암호 키를 만들 수 없습니다.");
  Keys k;
  std::memcpy(k.aes, out, 32);
  std::memcpy(k.mac, out + 32, 32);
  OPENSSL_cleanse(out, sizeof out);
  return k;
}

void mac(const Keys& k, const char* label, unsigned char out[32]) {
  unsigned int len = 32;
  HMAC(EVP_sha256(), k.mac, 32, reinterpret_cast<const unsigned char*>(label), std::strlen(label), out, &len);
}

}  // namespace

// Also destroyed when the constructor throws after filling it, so the key is wiped on a wrong
// password too.
struct RecordCipher::Impl {
  unsigned char key[32];
  unsigned char nonce[8];
  EVP_CIPHER_CTX* ctx = nullptr;
  ~Impl() {
    if (ctx) EVP_CIPHER_CTX_free(ctx);
    OPENSSL_cleanse(key, sizeof key);
  }
};

std::string RecordCipher::newHeaderBlock(const std::string& password) {
  std::string b(kBlockSize, '\0');
  std::memcpy(b.data(), kMagic, 8);
  // Stored low byte first: 20000 is 0x4E20, giving 20 4E 00 00. Bytes 12 to 15 keep the zeros of
  // the fill.
  for (int i = 0; i < 4; ++i) b[8 + i] = char((kIterations >> (8 * i)) & 0xFF);
  auto* salt = reinterpret_cast<unsigned char*>(b.data() + 16);
  if (RAND_bytes(salt, 16) != 1) throw Error("암호화에 쓸 난수를 만들 수 없습니다.");
  Keys k = derive(password, salt, kIterations);
  unsigned char v[32];
  mac(k, "verify", v);
  std::memcpy(b.data() + 32, v, 16);
  OPENSSL_cleanse(&k, sizeof k);
  return b;
}

bool RecordCipher::hasHeaderBlock(std::string_view extra) {
  return extra.size() >= kBlockSize && std::memcmp(extra.data(), kMagic, 8) == 0;
}

RecordCipher::RecordCipher(std::string_view block, const std::string& password, const std::string& fileName)
    : impl_(std::make_unique<Impl>()) {
  // This check also guarantees the 48 bytes that the fixed offsets below read.
  if (!hasHeaderBlock(block)) throw Error("테이블 '" + fileName + "'의 암호화 방식을 알 수 없습니다.");
  std::uint32_t iterations = le32(block.data() + 8);
  // Bounds the work a damaged count can demand, and keeps the value positive when derive casts it
  // to int.
  if (iterations == 0 || iterations > 10'000'000)
    throw Error("테이블 '" + fileName + "'의 암호화 정보가 손상되었습니다.");
  Keys k = derive(password, reinterpret_cast<const unsigned char*>(block.data() + 16), iterations);
  unsigned char v[32], n[32];
  mac(k, "verify", v);
  mac(k, "nonce", n);
  bool ok = CRYPTO_memcmp(v, block.data() + 32, 16) == 0;
  std::memcpy(impl_->key, k.aes, 32);
  std::memcpy(impl_->nonce, n, 8);
  OPENSSL_cleanse(&k, sizeof k);
  // Thrown only now, so that the derived keys are wiped first.
  if (!ok) throw Error("테이블 '" + fileName + "'의 암호가 맞지 않습니다.");
  impl_->ctx = EVP_CIPHER_CTX_new();
  if (!impl_->ctx || EVP_EncryptInit_ex(impl_->ctx, EVP_aes_256_ctr(), nullptr, impl_->key, nullptr) != 1)
    throw Error("암호화 모듈을 준비할 수 없습니다.");
}

RecordCipher::~RecordCipher() = default;

void RecordCipher::apply(std::uint32_t recno, char* data, std::size_t len) const {
  unsigned char iv[16] = {};
  std::memcpy(iv, impl_->nonce, 8);
  iv[8] = static_cast<unsigned char>(recno >> 24);
  iv[9] = static_cast<unsigned char>(recno >> 16);
  iv[10] = static_cast<unsigned char>(recno >> 8);
  iv[11] = static_cast<unsigned char>(recno);
  int outLen = 0;
  auto* p = reinterpret_cast<unsigned char*>(data);
  // With cipher and key null, the context keeps those set in the constructor and only the counter
  // block changes. Its last four bytes start at 0 and count 16-byte blocks, so 100 bytes of data
  // use 0 to 6.
  if (EVP_EncryptInit_ex(impl_->ctx, nullptr, nullptr, nullptr, iv) != 1 ||
      EVP_EncryptUpdate(impl_->ctx, p, &outLen, p, static_cast<int>(len)) != 1)
    throw Error("레코드를 암호화할 수 없습니다.");
}

}  // namespace xb
