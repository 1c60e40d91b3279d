// Whether this build runs under AddressSanitizer, which reserves more
// address space than any limit: the address-space limits set on children
// are left out there. GCC says so by a macro of its own, clang by a feature.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define QUILLMERE_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUILLMERE_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef QUILLMERE_ADDRESS_SANITIZER
#define QUILLMERE_ADDRESS_SANITIZER 0
#endif
