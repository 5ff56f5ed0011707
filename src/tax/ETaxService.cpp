// The electronic tax-invoice service's client: see ETaxService.h.
#include "tax/ETaxService.h"

#include "base/eventlog.h"
#include "base/ini.h"
#include "base/openers.h"
#include "base/rights.h"
#include "base/textwidth.h"
#include "codec/codec.h"
#include "http/http.h"
#include "xbase/Table.h"

#include <pugixml.hpp>

#include <atomic>
#include <charconv>
#include <sstream>

namespace tax {

namespace {

constexpr const char* kSoapNs = "http://schemas.xmlsoap.org/soap/envelope/";

// Drops a namespace prefix, so "soap:Fault" gives "Fault". A name without a colon comes back
// whole, and answers are matched whatever prefix the service picks.
std::string_view localName(std::string_view name) {
  const auto colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// Searches the whole subtree depth first and returns the first match. With no match the node is
// empty, and pugixml lets callers chain text().get() on it and receive "".
pugi::xml_node findLocal(pugi::xml_node from, std::string_view name) {
  return from.find_node([&](pugi::xml_node n) { return n.type() == pugi::node_element && localName(n.name()) == name; });
}

// Children win over text: a field with both sends only its children. A set field with neither
// still goes out as an empty element, while an unset one leaves no trace, its children included.
void append(pugi::xml_node parent, const XmlField& f) {
  if (!f.set) return;
  pugi::xml_node n = parent.append_child(f.name.c_str());
  if (!f.children.empty()) {
    for (const XmlField& c : f.children) append(n, c);
  } else if (!f.text.empty()) {
    n.text().set(f.text.c_str());
  }
}

// Trims blanks and line ends, then requires the whole rest to be one decimal number within 64
// bits. " -12\n" gives -12; "12a", "+5" and an empty text are refused.
bool parseNumber(std::string_view t, std::int64_t& out) {
  while (!t.empty() && (t.front() == ' ' || t.front() == '\n' || t.front() == '\r' || t.front() == '\t')) t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\n' || t.back() == '\r' || t.back() == '\t')) t.remove_suffix(1);
  if (t.empty()) return false;
  const auto r = std::from_chars(t.data(), t.data() + t.size(), out);
  return r.ec == std::errc() && r.ptr == t.data() + t.size();
}

// Limits shared by every client in the process. Each call loads them as it starts, so a change
// reaches later calls and not one already waiting.
std::atomic<long> gConnectMs{10000};
std::atomic<long> gCallMs{30000};

}  // namespace

const std::vector<ETaxOperation>& ETaxOperations() {
  using A = ETaxAnswer;
  // Building the envelope uses only the corpNum flag from here, and Call the answer kind; the args
  // column is not checked against what a caller passes. GetErrString is the one entry without
  // CorpNum, so its ErrCode directly follows CERTKEY.
  static const std::vector<ETaxOperation> table = {
      {"CheckMgtNumIsExists", true, {"MgtKey"}, A::Number},
      {"RegistTaxInvoice", true, {"Invoice"}, A::Number},
      {"UpdateTaxInvoice", true, {"Invoice"}, A::Number},
      {"AttachFileByFTP", true, {"MgtKey", "FileName", "DisplayFileName"}, A::Number},
      {"GetTaxInvoiceState", true, {"MgtKey"}, A::State},
      {"DeleteTaxInvoice", true, {"MgtKey"}, A::Number},
      {"GetErrString", false, {"ErrCode"}, A::Text},
      {"CheckCorpIsMember", true, {"CheckCorpNum"}, A::Number},
      {"RegistCorp",
       true,
       {"CorpName", "CEOName", "BizType", "BizClass", "PostNum", "Addr1", "Addr2", "MemberName", "JuminNum", "ID",
        "PWD", "Grade", "TEL", "HP", "Email"},
       A::Number},
      {"UpdateCorpInfo", true, {"CorpName", "CEOName", "BizType", "BizClass", "PostNum", "Addr1", "Addr2"}, A::Number},
      {"UpdateUserInfo", true, {"ID", "MemberName", "JuminNum", "TEL", "HP", "Email", "Grade"}, A::Number},
      {"UpdateUserPWD", true, {"ID", "newPWD"}, A::Number},
      {"GetBalanceCostAmount", true, {}, A::Number},
      {"GetChargeUnitCost", true, {"ChargeCode"}, A::Number},
      {"GetCertificateExpireDate", true, {}, A::Text},
      {"GetBaroBillURL", true, {"ID", "PWD", "TOGO"}, A::Text},
      {"GetLoginURL", true, {"ID", "PWD"}, A::Text},
      {"GetCashChargeURL", true, {"ID", "PWD"}, A::Text},
      {"GetCertificateRegistURL", true, {"ID", "PWD"}, A::Text},
      {"GetJicInRegistURL", true, {"UserID", "PWD"}, A::Text},
  };
  return table;
}

// The reference points into the static table, so it stays valid for callers to keep.
const ETaxOperation& ETaxOperationNamed(std::string_view name) {
  for (const ETaxOperation& op : ETaxOperations())
    if (name == op.name) return op;
  // A wrong name is a programming mistake, so it is a logic_error; handlers of ETaxError, a
  // runtime_error, do not catch it.
  throw std::logic_error("unknown service operation " + std::string(name));
}

std::string BuildETaxEnvelope(std::string_view ns, std::string_view operation, std::string_view corpNum,
                              const std::vector<XmlField>& args) {
  // Looked up first, so an unknown operation throws before anything is built.
  const ETaxOperation& op = ETaxOperationNamed(operation);
  pugi::xml_document doc;
  pugi::xml_node decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "utf-8";
  pugi::xml_node env = doc.append_child("soap:Envelope");
  env.append_attribute("xmlns:soap") = kSoapNs;
  pugi::xml_node call = env.append_child("soap:Body").append_child(std::string(operation).c_str());
  // A default namespace on the operation element covers the unprefixed children added below, so
  // they need no prefix of their own.
  call.append_attribute("xmlns") = std::string(ns).c_str();
  append(call, XmlField::Text("CERTKEY", kETaxCertKey));
  // The flag alone decides: an operation that takes CorpNum gets the element even when the number
  // is empty.
  if (op.corpNum) append(call, XmlField::Text("CorpNum", std::string(corpNum)));
  for (const XmlField& a : args) append(call, a);
  std::ostringstream out;
  // Raw format adds no indentation or line breaks between the elements.
  doc.save(out, "", pugi::format_raw, pugi::encoding_utf8);
  return out.str();
}

// Reports problems through reply.error and does not throw for them; ok turns true only at the very
// end. Call turns a reply that is not ok into an ETaxError.
ETaxReply ParseETaxAnswer(std::string_view operation, std::string_view body, ETaxAnswer kind) {
  ETaxReply reply;
  pugi::xml_document doc;
  // The body is read as UTF-8 whatever its XML declaration says. An empty body fails here too,
  // since it has no document element.
  if (!doc.load_buffer(body.data(), body.size(), pugi::parse_default, pugi::encoding_utf8)) {
    reply.error = "전자세금계산서 서비스의 응답을 읽을 수 없습니다(XML 형식 오류).";
    return reply;
  }
  // Checked before the result element: a fault carries no result, and would otherwise be reported
  // as a missing one, losing the service's own reason.
  if (pugi::xml_node fault = findLocal(doc, "Fault")) {
    // The service's own texts go into rows and message boxes: a character with no CP949 form becomes '?'.
    const std::string why = codec::withCp949Form(findLocal(fault, "faultstring").text().get());
    reply.error = "전자세금계산서 서비스 오류: " + (why.empty() ? std::string("(내용 없음)") : why);
    return reply;
  }
  // The element is named after the operation, for example "GetErrStringResult" for GetErrString.
  const pugi::xml_node result = findLocal(doc, std::string(operation) + "Result");
  if (!result) {
    reply.error = "전자세금계산서 서비스의 응답에 결과가 없습니다.";
    return reply;
  }
  // A state answer is a structure, so the number is taken from an element inside the result. If
  // BarobillState is absent its text is empty, parseNumber refuses it, and the same error covers
  // both cases.
  if (kind == ETaxAnswer::State) {
    const pugi::xml_node state = findLocal(result, "BarobillState");
    reply.text = codec::withCp949Form(state.text().get());
    if (!parseNumber(reply.text, reply.number)) {
      reply.error = "전자세금계산서 서비스의 응답에 문서상태가 없습니다.";
      return reply;
    }
  } else {
    reply.text = codec::withCp949Form(result.text().get());
    // Tried for Text answers as well, but failure matters only for Number. A negative number still
    // counts as a good reply here; judging it as an error code is left to the caller.
    const bool numeric = parseNumber(reply.text, reply.number);
    if (kind == ETaxAnswer::Number && !numeric) {
      reply.error = "전자세금계산서 서비스의 응답이 숫자가 아닙니다.";
      return reply;
    }
  }
  reply.ok = true;
  return reply;
}

// Removes dashes only: "123-45-67890" becomes "1234567890", and any other character stays.
std::string ETaxSettings::CorpNum() const {
  std::string out;
  for (char c : NO)
    if (c != '-') out += c;
  return out;
}

std::filesystem::path ETaxSettingsFile(const std::filesystem::path& dataFolder) {
  return dataFolder / "LOG" / kETaxFile;
}

ETaxSettings ReadETaxSettings(const std::filesystem::path& dataFolder) {
  const std::filesystem::path f = ETaxSettingsFile(dataFolder);
  std::error_code ec;
  // The error_code form keeps a folder that cannot be created from throwing; reading goes on
  // regardless.
  std::filesystem::create_directories(f.parent_path(), ec);
  auto read = [&](const char* key, const char* def) { return ini::readString(f, kETaxSection, key, def); };
  ETaxSettings s;
  s.DataFolder = dataFolder;
  struct Key {
    const char* key;
    std::string ETaxSettings::*field;
    const char* def;
  };
  // Each row ties an ini key to the member it fills, so a new text setting needs a member and a
  // row here. URL defaults to empty, which the ETaxClient constructor refuses.
  static const Key keys[] = {
      {"MODE", &ETaxSettings::MODE, "NO"},          {"NO", &ETaxSettings::NO, "000-00-00000"},
      {"COMP", &ETaxSettings::COMP, "회사명"},       {"NAME", &ETaxSettings::NAME, "대표자명"},
      {"POST", &ETaxSettings::POST, "000-000"},     {"ADDR1", &ETaxSettings::ADDR1, "행정주소"},
      {"ADDR2", &ETaxSettings::ADDR2, "상세주소"},   {"UP", &ETaxSettings::UP, "업태"},
      {"JONG", &ETaxSettings::JONG, "종목"},         {"CONTACT", &ETaxSettings::CONTACT, "담당자명"},
      {"JUMIN", &ETaxSettings::JUMIN, "000000-0000000"}, {"TEL1", &ETaxSettings::TEL1, "대표전화1"},
      {"TEL2", &ETaxSettings::TEL2, "대표전화2"},    {"MOBILE", &ETaxSettings::MOBILE, "휴대폰"},
      {"EMAIL", &ETaxSettings::EMAIL, "이메일주소"}, {"ID", &ETaxSettings::ID, "ABCD"},
      {"PW", &ETaxSettings::PW, "9536"},            {"FILE", &ETaxSettings::FILE, "N"},
      {"ETC1", &ETaxSettings::ETC1, "N"},           {"ETC2", &ETaxSettings::ETC2, "N"},
      {"URL", &ETaxSettings::URL, ""},              {"NS", &ETaxSettings::NS, ""},
      {"FTPHOST", &ETaxSettings::FTPHOST, ""},
  };
  // The ini layer trims every value, which is what the trimmed keys need; dashes leave NO in CorpNum().
  for (const Key& k : keys) s.*k.field = read(k.key, k.def);
  // Read apart from the table, whose member pointers fit only strings.
  s.FTPPORT = static_cast<int>(ini::readInt(f, kETaxSection, "FTPPORT", 9030));
  return s;
}

void WriteETaxOptions(const std::filesystem::path& dataFolder, bool file, bool etc1, bool etc2) {
  const std::filesystem::path f = ETaxSettingsFile(dataFolder);
  ini::writeString(f, kETaxSection, "FILE", file ? "Y" : "N");
  ini::writeString(f, kETaxSection, "ETC1", etc1 ? "Y" : "N");
  ini::writeString(f, kETaxSection, "ETC2", etc2 ? "Y" : "N");
}

std::string WriteETaxAddress(const std::filesystem::path& dataFolder, const std::string& url) {
  const std::string a = TrimBlanks(url);
  const bool web = a.rfind("http://", 0) == 0 || a.rfind("https://", 0) == 0;
  if (!a.empty() && (!web || a.find_first_of(" \t") != std::string::npos || a.find("://") + 3 == a.size()))
    return kETaxBadAddress;
  const std::filesystem::path f = ETaxSettingsFile(dataFolder);
  const std::string before = TrimBlanks(ini::readString(f, kETaxSection, "URL", ""));
  // Compared before the rights check, so a user who is not the supervisor can save an unchanged
  // address without being refused, and no log row is written.
  if (a == before) return {};
  if (!IsSupervisor(dataFolder)) return kETaxAddressNeedsSupervisor;
  std::error_code ec;
  std::filesystem::create_directories(f.parent_path(), ec);
  ini::writeString(f, kETaxSection, "URL", a);
  // The earlier address was read before the write, so the log row can show both old and new.
  LogSettingChange(dataFolder, "ETX", http::HostOrText(before), http::HostOrText(a));
  return {};
}

// Keep the returned limits and pass them back in to restore them.
ETaxTimeouts SetETaxTimeouts(ETaxTimeouts t) {
  ETaxTimeouts old{gConnectMs.exchange(t.connectMs), gCallMs.exchange(t.callMs)};
  return old;
}

// Copies what it needs from the settings, so a client keeps its address and number even if the
// settings change later. Trailing slashes go because Call appends "/TI.asmx" with its own.
ETaxClient::ETaxClient(const ETaxSettings& settings)
    : url_(settings.URL), ns_(settings.NS), corpNum_(settings.CorpNum()), dataFolder_(settings.DataFolder) {
  if (TrimBlanks(url_).empty()) throw ETaxError(kETaxNoAddress);
  while (!url_.empty() && url_.back() == '/') url_.pop_back();
}

// Sends one request and sorts the outcome in order: no HTTP answer, a bad status without a fault,
// then a fault or an unreadable reply. Each of these ends in fail(), so a returned reply is always
// ok.
ETaxReply ETaxClient::Call(std::string_view operation, const std::vector<XmlField>& args) const {
  const ETaxOperation& op = ETaxOperationNamed(operation);
  http::Options o;
  o.connectTimeoutMs = gConnectMs.load();
  o.requestTimeoutMs = gCallMs.load();
  // Namespace and operation are joined with nothing between them, so any separator must be part of
  // NS.
  o.headers.push_back("SOAPAction: \"" + ns_ + std::string(operation) + "\"");
  const http::Response r =
      http::postForm(url_ + "/TI.asmx", BuildETaxEnvelope(ns_, operation, corpNum_, args), "text/xml; charset=utf-8", o);
  if (r.status == 0) {
    const std::string cause = ETaxTransportCause(r.error);
    // fail() does not return, so the connection message below is reached only for causes other
    // than a time-out.
    if (cause == "시간초과") fail(operation, "전자세금계산서 서비스가 제한시간 안에 응답하지 않았습니다.", cause);
    fail(operation, "전자세금계산서 서비스에 접속하지 못했습니다.\r서비스주소와 인터넷 연결을 확인하세요.", cause);
  }
  // A SOAP fault comes with status 500; its own text says more than the status.
  ETaxReply reply = ParseETaxAnswer(operation, r.body, op.answer);
  // Recognised by the opening words ParseETaxAnswer puts before a fault's text; the two literals
  // must stay identical, or a fault sent with status 500 would be shown as a plain HTTP failure.
  const bool fault = reply.error.rfind("전자세금계산서 서비스 오류:", 0) == 0;
  // For a 404 with an HTML page the status is reported, not the parse error that page also caused.
  if (!r.ok && !fault)
    fail(operation, "전자세금계산서 서비스가 요청을 처리하지 못했습니다.", "HTTP " + std::to_string(r.status));
  if (!reply.ok) fail(operation, reply.error, fault ? "서비스오류" : "응답오류");
  return reply;
}

// Logs first, since the throw leaves the function. LogETaxFailure swallows standard exceptions, so
// a log failure does not replace the operator's message.
void ETaxClient::fail(std::string_view operation, const std::string& message, std::string_view cause) const {
  LogETaxFailure(dataFolder_, operation, cause);
  throw ETaxError(message);
}

// Case-sensitive and first match wins: a text with both "timed out" and "SSL" is a time-out. Call
// compares the result with "시간초과" to choose its message, so that word must match there.
std::string ETaxTransportCause(std::string_view text) {
  const auto has = [&](std::string_view part) { return text.find(part) != std::string_view::npos; };
  if (has("timed out") || has("Timeout")) return "시간초과";
  if (has("resolve")) return "주소없음";
  if (has("Couldn't connect") || has("Connection refused")) return "접속거부";
  if (has("SSL") || has("certificate")) return "인증서";
  return "접속실패";
}

void LogETaxFailure(const std::filesystem::path& dataFolder, std::string_view operation, std::string_view cause) {
  // Settings not filled by ReadETaxSettings may have no data folder, and then there is no log to
  // write to.
  if (dataFolder.empty()) return;
  try {
    xb::Table log;
    OpenEventLogTable(dataFolder, log, true);
    WriteEventLog(kETaxLogKind, kETaxLogAction, operation, cause, log);
  } catch (const std::exception&) {
    // The log is the support's aid; the operator still gets the message of the failed call.
  }
}

// Returns the service's number as it came, negative codes included; only a failed exchange throws.
std::int64_t ETaxClient::Number(std::string_view operation, const std::vector<XmlField>& args) const {
  return Call(operation, args).number;
}

std::string ETaxClient::Text(std::string_view operation, const std::vector<XmlField>& args) const {
  return Call(operation, args).text;
}

// This is a further call to the service, so explaining an error code can itself throw ETaxError.
std::string ETaxClient::ErrorText(std::int64_t code) const {
  return Text("GetErrString", {XmlField::Text("ErrCode", std::to_string(code))});
}

// For code -5 the result is "-5 : " followed by the service's text.
std::string ETaxClient::CodeAndText(std::int64_t code) const { return std::to_string(code) + " : " + ErrorText(code); }

}  // namespace tax
