#pragma once
// How numbers and text are written into the demo's pictures: in the classic locale, so a
// picture reads the same whatever the user's locale, and text escaped, because titles and
// failure texts come from program logs and may hold '<' or '&'.

#include <string>

namespace tavrin::demo::svg {

// One decimal: coordinates in workspace units and in pixels.
std::string fixed(double value);
// Up to six significant digits: scale factors and the numbers along the axes.
std::string general(double value);
// `text` with the characters XML reserves replaced by their entities and control
// characters by spaces.
std::string escaped(const std::string& text);

}  // namespace tavrin::demo::svg
