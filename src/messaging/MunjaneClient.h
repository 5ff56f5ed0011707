// The Munjane gateway's transport: one POST per request to the host the workstation names, with the
// gateway's content type and user agent; any failure (no answer, time-out, a status other than 2xx) gives
// the request's fixed answer, so the callers see only the gateway's own result codes.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "http/http.h"

namespace messaging::munjane {

// 10 s to connect, 30 s per request.
http::Options DefaultTransport();

class MunjaneClient {
public:
  MunjaneClient(std::string host, http::Options transport);

  // The answer's body, or `failureAnswer` when the request failed.
  std::string post(std::string_view path, const std::string& body, std::string_view failureAnswer) const;

  // The picture upload's answer ("1|" + stored name on success), or kUploadFailed.
  std::string upload(const std::filesystem::path& file) const;

  // The address of a page on the gateway's host.
  std::string url(std::string_view path) const;

private:
  std::string host_;
  http::Options transport_;
};

// Why a gateway's server address cannot be used, in Korean; empty when it can. The address is read as a
// URL: an http or https scheme and a host, a port from 1 to 65535 when one is given, a path, and nothing
// else — no ID or password in it (the account has its own boxes, and the address is shown in messages),
// no query or fragment (the gateway's paths are added behind it).
std::string GatewayAddressRefusal(std::string_view address);
// A host the client can use (GatewayAddressRefusal has nothing to say); anything else counts as not set.
bool IsUsableHost(std::string_view host);

// The file to upload for `picture`: the file itself, or, when its path holds a byte above "z" (a Korean
// name), a copy in <program folder>/DOC named by the current date and time.
std::filesystem::path UploadablePicture(const std::filesystem::path& picture);

}  // namespace messaging::munjane
