/*
 * Keeps an indentation level and its text, rebuilt after every change.
 */
#include "app/xml_indent.h"

#include <algorithm>

XmlIndent::XmlIndent(int width, int level) : width_(std::max(width, 0)), level_(std::max(level, 0)) { Rebuild(); }

XmlIndent& XmlIndent::operator++() {
    SetLevel(level_ + 1);
    return *this;
}

XmlIndent& XmlIndent::operator--() {
    SetLevel(level_ - 1);
    return *this;
}

void XmlIndent::SetLevel(int level) {
    level_ = std::max(level, 0);
    Rebuild();
}

void XmlIndent::Rebuild() {
    const auto level = static_cast<CString::size_type>(level_);
    // Width 2 at level 3 gives six blanks; width 0, or a negative width clamped to 0, gives three
    // tabs.
    text_ = width_ == 0 ? CString(level, u'\t') : CString(level * static_cast<CString::size_type>(width_), u' ');
}
