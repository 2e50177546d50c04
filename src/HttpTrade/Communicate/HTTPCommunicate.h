#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "HttpTrade/Communicate/VelkError.h"
#include "platform/net/HttpClient.h"

class RequestVO;
class ResponseVO;
class BinaryRequestVO;
class BinaryResponseVO;

// Text encoding of request and reply bodies of the XML channel.
enum class VelkTextEncoding {
  GB18030,  // the servers' encoding (GB 18030-2000); the default
  UTF8,
};

// The HTTP transport of one servlet address: turns a request record into a
// POST and the reply body back into a reply record. Safe to use from several
// threads at once; exchanges may overlap.
//
// The transport keeps the session identifier of its own replies (the
// "JSESSIONID" piece of their Set-Cookie headers) and sends it back with every
// later request as "Cookie: JSESSIONID=..."; two transports never share it.
class HTTPCommunicate {
 public:
  // An absent or empty address throws IllegalArgumentException "url is nil".
  // The time-out is in whole seconds: below 1 it becomes 10; without one the
  // setting HttpTradeSettings::defaultTimeoutSeconds (20) is used. The
  // default encoding is GB18030.
  explicit HTTPCommunicate(const std::optional<std::string>& url);
  HTTPCommunicate(const std::optional<std::string>& url, VelkTextEncoding encoding);
  HTTPCommunicate(const std::optional<std::string>& url, int timeoutInterval);
  HTTPCommunicate(const std::optional<std::string>& url, int timeoutInterval,
                  VelkTextEncoding encoding);
  HTTPCommunicate(const HTTPCommunicate&) = delete;
  HTTPCommunicate& operator=(const HTTPCommunicate&) = delete;

  // The XML exchange. Returns the filled reply, or null:
  //  - no request: error code 1; a request without delegate: code 2 (nothing sent);
  //  - getResponseVO() gave no reply record: nothing is sent, no error;
  //  - any failure while writing, sending or reading: logged, and when
  //    `error` is given the probe page is fetched: code 3 when it answered,
  //    code 4 when it did not.
  std::unique_ptr<ResponseVO> getResponseVOByRequestVO(const RequestVO* request,
                                                       std::optional<VelkError>* error = nullptr);

  // The binary exchange: codes 1 and 2 as above; every other failure
  // (writing the request, network, empty or cut-short reply) is code 4,
  // without a probe.
  std::unique_ptr<BinaryResponseVO> getResponseVOByBinaryRequestVO(
      const BinaryRequestVO* request, std::optional<VelkError>* error = nullptr);

  // Encodes the envelope (UTF-8 text) with the transport's encoding, posts it
  // as "text/xml" and decodes the reply body; nothing when the exchange failed
  // or the body cannot be decoded. Throws IllegalArgumentException when the
  // envelope cannot be encoded.
  std::optional<std::string> getResponseStrByRequestStr(std::string_view envelope);

  // One POST of `body`; the reply body, or nothing when the exchange failed.
  // The HTTP status is not examined.
  std::optional<std::string> getResponseDataByNSData(std::string_view body,
                                                     std::string_view contentType);

  // Fills an absent MESSAGE of the reply's RESULT from the return-message table.
  void dealWithMessage(const RequestVO& request, ResponseVO& response, std::string_view xml);

  const std::string& getCommunicateURL() const { return url_; }
  int timeoutInterval() const { return timeoutInterval_; }
  VelkTextEncoding encoding() const { return encoding_; }
  std::optional<std::string> jsessionID() const;

  // Fetches the probe page (HttpTradeSettings::probeURL, probeTimeoutSeconds)
  // and tells whether any data came back. An empty probe address gives false.
  static bool probeAnswers();

 private:
  void takeSessionFrom(const platform::net::HttpResponse& response);

  const std::string url_;
  const int timeoutInterval_;
  const VelkTextEncoding encoding_;
  platform::net::HttpClient client_;
  mutable std::mutex sessionMutex_;
  std::optional<std::string> jsessionID_;
};
