#pragma once
// XmlIndent: the indentation of a line at a level of a nested text: width x level blanks, or
// level tab characters when the width is 0. The level never goes below 0.
//
// A plain value; one thread at a time.
#include "platform/core/cstring.h"

class XmlIndent {
public:
    explicit XmlIndent(int width = 2, int level = 0);

    // One level deeper, or one level up (never below 0); the text follows.
    XmlIndent& operator++();
    XmlIndent& operator--();
    void SetLevel(int level);

    int Width() const { return width_; }
    int Level() const { return level_; }
    const CString& Text() const { return text_; }

private:
    void Rebuild();

    int width_;
    int level_;
    CString text_;
};
