if(TAVRIN_SANITIZE_THREAD AND TAVRIN_SANITIZE_ADDRESS)
    message(FATAL_ERROR "ThreadSanitizer and AddressSanitizer cannot be combined; pick one")
endif()
if(TAVRIN_SANITIZE_THREAD)
    # -Wno-tsan: Boost.Asio's headers use standalone fences, which the sanitizer does not
    # model; the compiler warns about every translation unit that includes them.
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer -Wno-tsan)
    add_link_options(-fsanitize=thread)
endif()
if(TAVRIN_SANITIZE_ADDRESS)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

# Shared libraries and plug-ins are linked with --no-undefined, so that a missing symbol
# shows at link time rather than at load time. clang links a sanitizer's runtime into
# executables only, and a library finds the runtime's symbols in the executable that
# loads it, so under clang sanitizer builds link their libraries without that check.
set(TAVRIN_LINK_NO_UNDEFINED -Wl,--no-undefined)
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND (TAVRIN_SANITIZE_THREAD OR TAVRIN_SANITIZE_ADDRESS))
    set(TAVRIN_LINK_NO_UNDEFINED "")
endif()
