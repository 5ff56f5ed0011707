// The Munjane gateway's transport: see MunjaneClient.h.
#include "messaging/MunjaneClient.h"

#include <cstdio>

#include "base/clock.h"
#include "codec/codec.h"
#include "base/paths.h"
#include "http/http.h"
#include "messaging/MunjaneProtocol.h"

namespace messaging::munjane {

// Carries requests to the Munjane gateway over HTTP and vets the address and the picture file that
// go with them. The client holds just a host and transport options; a failed request turns into a
// fixed answer, so a caller parses one string either way. The address check and the picture
// copying stand apart from the client: a caller runs them before posting or uploading.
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

std::string GatewayAddressRefusal(std::string_view address) {
  const std::string text(address);
  const http::UrlParts url = http::ParseUrl(text);
  const bool web = url.scheme == "http" || url.scheme == "https";
  // libcurl would also take a scheme's case freely and blanks never; the text is what gets stored.
  if (!url.ok || !web || !(text.starts_with("http://") || text.starts_with("https://")))
    return "서버주소는 http:// 또는 https:// 로 시작하는 인터넷 주소(https://서버이름/)로 입력하세요.";
  if (!url.user.empty() || !url.password.empty() || text.find('@') != std::string::npos)
    return "서버주소에는 아이디나 비밀번호를 넣을 수 없습니다.\r아이디와 비밀번호는 그 칸에 따로 입력하세요.";
  const std::size_t authority = text.find("://") + 3;
  const std::size_t hostEnd = text.find('/', authority);
  const std::string hostPort = text.substr(authority, hostEnd == std::string::npos ? std::string::npos : hostEnd - authority);
  // The port is judged when the host part holds a colon; a closing ']' marks a bare IPv6 literal
  // such as [::1], whose colons belong to the address.
  if ((hostPort.find(':') != std::string::npos && hostPort.back() != ']' && (url.port < 1 || url.port > 65535)))
    return "서버주소의 포트 번호는 1에서 65535 사이여야 합니다.";
  if (!url.query.empty() || !url.fragment.empty() || text.find_first_of("?#") != std::string::npos)
    return "서버주소에는 ? 나 # 뒤의 내용을 넣을 수 없습니다.";
  return {};
}

bool IsUsableHost(std::string_view host) { return GatewayAddressRefusal(host).empty(); }

std::filesystem::path UploadablePicture(const std::filesystem::path& picture) {
  const std::string text = picture.string();
  bool plain = true;
  // Unsigned, because with a signed char the bytes above 127 would be negative and pass as plain.
  for (unsigned char c : text)
    if (c > 'z') plain = false;
  if (plain) return picture;
  const auto folder = paths::programDir() / "DOC";
  std::filesystem::create_directories(folder);
  const clock_::Civil t = clock_::toCivil(clock_::now());
  char name[32];
  std::snprintf(name, sizeof name, "%02d%02d%02d%02d%02d%02d%02d", t.year % 100, t.month, t.day, t.hour, t.minute,
                t.second, t.minute);
  // The name is exact to the second, so a later copy within that second replaces the earlier one;
  // without overwrite_existing, copy_file would fail on the existing target.
  const auto copy = folder / (std::string(name) + picture.extension().string());
  std::filesystem::copy_file(picture, copy, std::filesystem::copy_options::overwrite_existing);
  return copy;
}

}  // namespace messaging::munjane
