// The desktop's XML parser behind the plain element tree.

#include "core/xml_tree.h"

#include <pugixml.hpp>

namespace eng::xml {

namespace {

void copyElement(pugi::xml_node from, Element& to) {
    to.name = from.name();
    to.text = from.child_value();
    for (pugi::xml_node c = from.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element)
            continue;
        // Appended first and filled in place, which saves copying the subtree. The reference stays
        // valid because this vector does not grow until the recursion returns.
        to.children.emplace_back();
        copyElement(c, to.children.back());
    }
}

} // namespace

bool parse(const std::string& text, Element& document, std::string& problem) {
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size());
    if (!parsed) {
        problem = std::string(parsed.description()) + " at byte " +
                  std::to_string(static_cast<long long>(parsed.offset));
        return false;
    }
    // Only a successful parse gets here, so a failed one leaves the caller's document as it was.
    document = Element();
    // Starting from the document node puts the root elements in children.
    copyElement(doc, document);
    return true;
}

} // namespace eng::xml
