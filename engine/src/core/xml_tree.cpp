/*
 * Steps through the element tree by parent pointer and index. The nodes returned point into the
 * document's vectors, so they are valid only while it lives unchanged.
 */
#include "core/xml_tree.h"

namespace eng::xml {

Node Node::child(const char* name) const {
    if (!m_element)
        return {};
    const std::vector<Element>& children = m_element->children;
    for (size_t i = 0; i < children.size(); ++i) {
        if (children[i].name == name)
            return Node(&children[i], m_element, i);
    }
    return {};
}

Node Node::nextSibling() const {
    // The node from root() has no parent and therefore no siblings; neither has an empty one.
    if (!m_parent || m_index + 1 >= m_parent->children.size())
        return {};
    return Node(&m_parent->children[m_index + 1], m_parent, m_index + 1);
}

Node Node::nextSibling(const char* name) const {
    if (!m_parent)
        return {};
    const std::vector<Element>& siblings = m_parent->children;
    for (size_t i = m_index + 1; i < siblings.size(); ++i) {
        if (siblings[i].name == name)
            return Node(&siblings[i], m_parent, i);
    }
    return {};
}

} // namespace eng::xml
