// The Munjane gateway's transport: see MunjaneClient.h.
#include "messaging/MunjaneClient.h"

#include <cstdio>

#include "base/clock.h"
#include "codec/codec.h"
#include "base/paths.h"
#include "messaging/MunjaneProtocol.h"

namespace messaging::munjane {

http::Options DefaultTransport() {
  http::Options o;
  o.userAgent = kUserAgent;
  o.connectTimeoutMs = 10000;
  o.requestTimeoutMs = 30000;
  return o;
}

MunjaneClient::MunjaneClient(std::string host, http::Options transport)
    : host_(std::move(host)), transport_(std::move(transport)) {
  while (!host_.empty() && host_.back() == '/') host_.pop_back();
  transport_.userAgent = kUserAgent;
}

std::string MunjaneClient::url(std::string_view path) const { return host_ + std::string(path); }

std::string MunjaneClient::post(std::string_view path, const std::string& body, std::string_view failureAnswer) const {
  const http::Response r = http::postForm(url(path), body, kContentType, transport_);
  // The gateway answers in the Korean code page.
  return r.ok ? codec::toUtf8(r.body) : std::string(failureAnswer);
}

std::string MunjaneClient::upload(const std::filesystem::path& file) const {
  const http::Response r = http::postFile(url(kUploadPath), "FILE", file, "application/unknown", transport_);
  return r.ok ? codec::toUtf8(r.body) : std::string(kUploadFailed);
}

bool IsUsableHost(std::string_view host) {
  return (host.starts_with("http://") && host.size() > 7) || (host.starts_with("https://") && host.size() > 8);
}

std::filesystem::path UploadablePicture(const std::filesystem::path& picture) {
  const std::string text = picture.string();
  bool plain = true;
  for (unsigned char c : text)
    if (c > 'z') plain = false;
  if (plain) return picture;
  const auto folder = paths::programDir() / "DOC";
  std::filesystem::create_directories(folder);
  const clock_::Civil t = clock_::toCivil(clock_::now());
  char name[32];
  std::snprintf(name, sizeof name, "%02d%02d%02d%02d%02d%02d%02d", t.year % 100, t.month, t.day, t.hour, t.minute,
                t.second, t.minute);
  const auto copy = folder / (std::string(name) + picture.extension().string());
  std::filesystem::copy_file(picture, copy, std::filesystem::copy_options::overwrite_existing);
  return copy;
}

}  // namespace messaging::munjane
