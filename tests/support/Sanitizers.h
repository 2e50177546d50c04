#pragma once

// VELK_TEST_ASAN is 1 in a test program built with AddressSanitizer, under
// GCC (which defines __SANITIZE_ADDRESS__) and clang (__has_feature) alike.
#if defined(__SANITIZE_ADDRESS__)
#define VELK_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELK_TEST_ASAN 1
#endif
#endif
#ifndef VELK_TEST_ASAN
#define VELK_TEST_ASAN 0
#endif
