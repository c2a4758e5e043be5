#pragma once
// The window's messages and questions. Every box is modal over the window and captioned "Kestravon";
// each window shows them with its own toolkit, and tests put their own Prompter in place to read and
// answer them.
#include <string>
#include <string_view>

namespace kestravon {

class Prompter {
public:
    enum class Icon { None, Information, Warning, Critical };

    virtual ~Prompter() = default;
    // A message with an OK button only.
    virtual void tell(const std::u16string& text, Icon icon) = 0;
    // A question with Yes and No, No being the default; true for Yes.
    virtual bool ask(const std::u16string& text, Icon icon) = 0;
};

inline constexpr std::u16string_view kApplicationTitle = u"Kestravon";

}  // namespace kestravon
