// Compiled, not run: each call that Kestravon.bas declares passes what the function of kestravon.h takes,
// argument by argument. Under VBA7 (Office 2010 on, 32 and 64 bits) every argument has the size of the
// function's, and a LongPtr or a ByRef goes exactly where the function takes a pointer; under the other
// branch (VB6 and older Office, 32 bits only, where pointers are Longs) the sizes alike. A Long where a
// pointer belongs would cut a 64-bit address in half, which a test's call can survive by chance.
#include <cstdint>
#include <type_traits>

#include "VisualBasicDeclared.h"
#include "kestravon.h"

namespace {

template <class Declared>
constexpr bool passesAnAddress = std::is_pointer_v<Declared> || std::is_same_v<Declared, std::intptr_t>;

template <bool kindsToo, class Declared, class Real>
struct SameCall : std::false_type {};

template <bool kindsToo, class... Declared, class... Real>
struct SameCall<kindsToo, long(__stdcall*)(Declared...), long(__stdcall*)(Real...) noexcept> {
    static constexpr bool value = [] {
        if constexpr (sizeof...(Declared) != sizeof...(Real)) {
            return false;
        } else {
            return ((sizeof(Declared) == sizeof(Real) &&
                     (!kindsToo || passesAnAddress<Declared> == std::is_pointer_v<Real>)) &&
                    ...);
        }
    }();
};

#define CHECK_VBA7(name)                                               \
    static_assert(SameCall<true, name##_vba7, decltype(&name)>::value, \
                  #name " is declared under VBA7 with arguments that the DLL's function does not take");
VISUAL_BASIC_DECLARED(CHECK_VBA7)

#ifndef _WIN64
#define CHECK_VB6(name)                                                \
    static_assert(SameCall<false, name##_vb6, decltype(&name)>::value, \
                  #name " is declared for VB6 with arguments of other sizes than the DLL's function takes");
VISUAL_BASIC_DECLARED(CHECK_VB6)
#endif

}  // namespace
