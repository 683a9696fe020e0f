#pragma once
// A parsed XML document as plain elements, so the atlas reader works the same
// whichever parser a platform has (pugixml on the desktop, the browser's own
// on the web).

#include <cstddef>
#include <string>
#include <vector>

namespace eng::xml {

struct Element {
    std::string name;
    /// The text directly inside the element (its first run of character data).
    std::string text;
    std::vector<Element> children;
};

/// A position in a document: an element and its place among its siblings.
/// A default one is empty and reads as false; every step from it stays empty.
class Node {
public:
    Node() = default;
    Node(const Element* element, const Element* parent, size_t index)
        : m_element(element), m_parent(parent), m_index(index) {}

    explicit operator bool() const { return m_element != nullptr; }
    /// Empty for an empty node.
    const char* name() const { return m_element ? m_element->name.c_str() : ""; }
    const char* text() const { return m_element ? m_element->text.c_str() : ""; }
    /// The first child element named `name`.
    Node child(const char* name) const;
    /// The next element after this one, or the next one named `name`.
    Node nextSibling() const;
    Node nextSibling(const char* name) const;

private:
    const Element* m_element = nullptr;
    const Element* m_parent = nullptr;
    size_t m_index = 0;
};

/// How deep elements may nest: an atlas needs six levels. The element tree
/// is freed by recursion, so a document nested deeper is refused before it
/// is copied.
constexpr int kMaxDepth = 64;

/// The document's root elements sit in `document.children`. False, with a
/// reason in `problem` (naming the byte where the parser gave up, when it
/// says), when `text` is not well-formed XML or nests deeper than kMaxDepth.
bool parse(const std::string& text, Element& document, std::string& problem);

/// The document's top level as a node to step from.
inline Node root(const Element& document) {
    return Node(&document, nullptr, 0);
}

} // namespace eng::xml
