// Encryption of a table's records with a table password.
//
// Scheme: PBKDF2-HMAC-SHA256 (salt of 16 random bytes, the iteration count stored) derives 64 bytes from
// the password: an AES-256 key and a MAC key. The header keeps its layout and stays readable; after the
// field terminator it carries a 48-byte block "ORVCRYPT", iterations (u32 LE), 4 zero bytes, the salt, and
// a verifier, the first 16 bytes of HMAC-SHA256(MAC key, "verify"), so a wrong password is recognised
// instead of yielding garbage rows. Each record's bytes after the deleted flag are enciphered with AES-256-CTR,
// counter block = the first 8 bytes of HMAC-SHA256(MAC key, "nonce"), the record number (u32 BE) and
// four zero bytes. The deleted flag stays plain so that delete, recall and counts need no key.
// Limits: a record rewritten in place reuses its key stream, and memo texts are not enciphered, so an
// encrypted table has no memo fields.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace xb {

class RecordCipher {
public:
  static constexpr std::size_t kBlockSize = 48;

  // The header block of a new table enciphered with `password`.
  static std::string newHeaderBlock(const std::string& password);
  // True when `extra` (the header bytes after the field terminator) starts with our block.
  static bool hasHeaderBlock(std::string_view extra);

  // Derives the keys; xb::Error naming `fileName` when the password is wrong.
  RecordCipher(std::string_view block, const std::string& password, const std::string& fileName);
  ~RecordCipher();

  // Enciphers or deciphers (the same operation) the `len` bytes after the deleted flag of record `recno`.
  void apply(std::uint32_t recno, char* data, std::size_t len) const;

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace xb
