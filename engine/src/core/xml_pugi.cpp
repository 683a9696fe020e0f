// The desktop's XML parser behind the plain element tree.

#include "core/xml_tree.h"

#include <pugixml.hpp>

#include <tuple>
#include <vector>

namespace eng::xml {

namespace {

/// Copies the elements under `from` with a list of the ones still to fill
/// rather than a recursion: a hostile file nests as deep as it is long.
/// False at the first element deeper than kMaxDepth, which is not copied.
bool copyElements(pugi::xml_node from, Element& to) {
    // A filled element's child list never grows again, so the addresses
    // waiting here stay valid.
    std::vector<std::tuple<pugi::xml_node, Element*, int>> pending{{from, &to, 0}};
    while (!pending.empty()) {
        auto [source, target, depth] = pending.back();
        pending.pop_back();
        if (depth > kMaxDepth)
            return false;
        target->name = source.name();
        target->text = source.child_value();
        size_t count = 0;
        for (pugi::xml_node c = source.first_child(); c; c = c.next_sibling())
            count += c.type() == pugi::node_element;
        target->children.resize(count);
        size_t i = 0;
        for (pugi::xml_node c = source.first_child(); c; c = c.next_sibling()) {
            if (c.type() == pugi::node_element)
                pending.emplace_back(c, &target->children[i++], depth + 1);
        }
    }
    return true;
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
    document = Element();
    if (!copyElements(doc, document)) {
        document = Element();
        problem = "elements nest deeper than " + std::to_string(kMaxDepth) + " levels";
        return false;
    }
    return true;
}

} // namespace eng::xml
