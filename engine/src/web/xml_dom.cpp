// The browser's own XML parser behind the plain element tree: the page's
// DOMParser reads the text, and its elements come back as JSON
// ([name, text, [children...]]) to be copied into the tree.

#include "core/xml_tree.h"

#include <emscripten/emscripten.h>
#include <nlohmann/json.hpp>

#include <cstdlib>

namespace eng::xml {

namespace {

// Returns a malloc'd UTF-8 string: the element tree, or {"error": reason}.
// An element deeper than maxDepth is an error, before anything recurses on it.
// clang-format off
EM_JS(char*, parseWithDom, (const char* text, int length, int maxDepth), {
    const source = UTF8ToString(text, length);
    const doc = new DOMParser().parseFromString(source, "application/xml");
    const failure = doc.getElementsByTagName("parsererror");
    let result;
    if (failure.length > 0) {
        result = JSON.stringify({error: failure[0].textContent.trim().split("\n")[0]});
    } else {
        let tooDeep = false;
        const walk = (element, depth) => {
            if (depth > maxDepth) {
                tooDeep = true;
                return ["", "", []];
            }
            let text = null;
            const children = [];
            for (let n = element.firstChild; n; n = n.nextSibling) {
                if (n.nodeType == Node.ELEMENT_NODE)
                    children.push(walk(n, depth + 1));
                else if (text === null &&
                         (n.nodeType == Node.TEXT_NODE || n.nodeType == Node.CDATA_SECTION_NODE) &&
                         n.nodeValue.trim() != "")
                    text = n.nodeValue;
            }
            return [element.nodeName, text === null ? "" : text, children];
        };
        const tree = walk(doc.documentElement, 1);
        result = JSON.stringify(tooDeep ? {error: "elements nest deeper than " + maxDepth + " levels"}
                                        : ["", "", [tree]]);
    }
    const size = lengthBytesUTF8(result) + 1;
    const out = _malloc(size);
    stringToUTF8(result, out, size);
    return out;
});
// clang-format on

bool copyElement(const nlohmann::json& from, Element& to) {
    if (!from.is_array() || from.size() != 3 || !from[0].is_string() || !from[1].is_string() ||
        !from[2].is_array())
        return false;
    to.name = from[0].get<std::string>();
    to.text = from[1].get<std::string>();
    to.children.resize(from[2].size());
    for (size_t i = 0; i < from[2].size(); ++i) {
        if (!copyElement(from[2][i], to.children[i]))
            return false;
    }
    return true;
}

} // namespace

bool parse(const std::string& text, Element& document, std::string& problem) {
    char* reply = parseWithDom(text.data(), static_cast<int>(text.size()), kMaxDepth);
    nlohmann::json tree = nlohmann::json::parse(reply, nullptr, false);
    std::free(reply);
    if (tree.is_object()) {
        problem = tree.value("error", std::string("the browser's parser gave up"));
        return false;
    }
    document = Element();
    if (!copyElement(tree, document)) {
        problem = "the browser's parser gave an unexpected tree";
        return false;
    }
    return true;
}

} // namespace eng::xml
