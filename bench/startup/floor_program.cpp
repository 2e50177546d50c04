// The floor of the start-up benchmark: the least Qt Widgets program (as
// empty_qt_program.cpp) plus the two things the client's launch cannot do
// without before its first screen, done the plainest way:
//   - one HTTPS exchange through libcurl, loaded on first use and checking
//     the peer against the given trusted certificates, as the launch fetches
//     its start-up documents (the label is shown once the reply is in);
//   - its label reads a line of Chinese text, as every screen of the client.
// It prints "shown" once the label's first frame has been drawn, then idles
// until it is stopped.
//
//   bench_startup_floor URL CA-FILE
#include <curl/curl.h>
#include <dlfcn.h>

#include <QApplication>
#include <cstdio>
#include <thread>

#include "FirstFrameLabel.h"

namespace {

template <typename Function>
Function curlFunction(void* library, const char* name) {
  return reinterpret_cast<Function>(::dlsym(library, name));
}

size_t discardBody(char*, size_t size, size_t count, void*) { return size * count; }

// One GET of `url`; false when the library or the exchange fails.
bool fetchOnce(const char* url, const char* caFile) {
  void* library = ::dlopen("libcurl.so.4", RTLD_LAZY | RTLD_LOCAL);
  if (!library) return false;
  const auto globalInit = curlFunction<CURLcode (*)(long)>(library, "curl_global_init");
  const auto easyInit = curlFunction<CURL* (*)()>(library, "curl_easy_init");
  const auto setopt = curlFunction<CURLcode (*)(CURL*, CURLoption, ...)>(library, "curl_easy_setopt");
  const auto perform = curlFunction<CURLcode (*)(CURL*)>(library, "curl_easy_perform");
  const auto cleanup = curlFunction<void (*)(CURL*)>(library, "curl_easy_cleanup");
  if (!globalInit || !easyInit || !setopt || !perform || !cleanup || globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK)
    return false;
  CURL* handle = easyInit();
  if (!handle) return false;
  setopt(handle, CURLOPT_URL, url);
  setopt(handle, CURLOPT_CAINFO, caFile);
  setopt(handle, CURLOPT_WRITEFUNCTION, &discardBody);
  const bool ok = perform(handle) == CURLE_OK;
  cleanup(handle);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bench_startup_floor URL CA-FILE\n");
    return 2;
  }
  QApplication application(argc, argv);
  bool fetched = false;
  // Beside the label's making, as the client fetches beside its screens'.
  std::thread fetch([&] { fetched = fetchOnce(argv[1], argv[2]); });
  FirstFrameLabel label(QString::fromUtf8("登录 交易账号 密码 记住密码 行情 资讯 我的"));
  label.resize(375, 667);
  fetch.join();
  if (!fetched) {
    std::fprintf(stderr, "bench_startup_floor: the exchange with %s failed\n", argv[1]);
    return 1;
  }
  label.show();
  return QApplication::exec();
}
