#pragma once
// Contents of a message box that a reader hands to the operator.
#include <string>

namespace setup
{

struct MessageText
{
    std::string text; // lines separated by a lone CR
    std::string title;
    int type; // message box type of the forms toolkit (ui::box)
};

} // namespace setup
