/*
 * Turns an accessibility subtree into indented text by a recursive walk that reads attributes as
 * it goes. describeElementTree makes a fresh TreeDescriber for each call, visits the root at depth
 * 0 and then takes the text. The node budget, line count and text are shared by the whole
 * recursion, so one large branch can use up what its later siblings would need. finish moves the
 * text out, so it has to come last.
 */
#include "diagnostics/ElementTreeDescription.h"

#include <string_view>
#include <vector>

#include "diagnostics/Graphemes.h"
#include "platform/AccessibilityReaders.h"
#include "platform/TextForms.h"

namespace quillmoor {

namespace {

class TreeDescriber {
  public:
    explicit TreeDescriber(Accessibility& ax) : ax_(ax) {}

    void visit(const AXUIElement& element, int depth) {
        if (budget_ < 1) {
            return;
        }
        // Spent before the children are visited, so the recursion below already sees the reduced
        // budget.
        --budget_;
        describe(element, depth);
        if (depth < treeDepthLimit) {
            const auto children = readElementArrayAttribute(ax_, element, ax::children);
            for (const AXUIElement& child : children) {
                if (budget_ < 1) {
                    break;  // every further visit would return at once, reading nothing
                }
                visit(child, depth + 1);
            }
        }
    }

    std::string finish() {
        if (budget_ == 0) {
            text_ += '\n';  // the root is always described, so a line comes before
            text_ += "\u2026 truncated at " + std::to_string(treeNodeLimit) + " nodes";
        }
        return std::move(text_);
    }

  private:
    void describe(const AXUIElement& element, int depth) {
        // The line feed goes before each line except the first, so the last element's line has
        // none after it.
        if (lines_++ > 0) {
            text_ += '\n';
        }
        text_.append(static_cast<std::size_t>(2 * depth), ' ');

        const auto role = readStringAttribute(ax_, element, ax::role);
        text_ += role ? ax_.displayName(*role) : std::string("?");
        if (const auto subrole = readStringAttribute(ax_, element, ax::subrole)) {
            text_ += ' ';
            text_ += ax_.displayName(*subrole);
        }
        if (const auto identifier = readStringAttribute(ax_, element, ax::identifier);
            identifier && !identifier->empty()) {
            text_ += " id=";
            text_ += *identifier;
        }
        appendQuoted(element, ax::title, " title=\"");
        appendQuoted(element, ax::description, " desc=\"");
        if (const auto frame = readFrame(ax_, element)) {
            text_ += " frame=";
            text_ += frameText(*frame);
        }
    }

    // `opening` brings the separating blank, the label and the first quote, so an unreadable or
    // empty value leaves no trace in the line.
    void appendQuoted(const AXUIElement& element, std::string_view attribute,
                      std::string_view opening) {
        const auto value = readStringAttribute(ax_, element, attribute);
        if (!value || value->empty()) {
            return;
        }
        text_ += opening;
        text_ += firstGraphemes(*value, treeTextLimit);
        text_ += '"';
    }

    Accessibility& ax_;
    int budget_ = treeNodeLimit;
    int lines_ = 0;
    std::string text_;
};

}  // namespace

std::string describeElementTree(Accessibility& ax, const AXUIElement& root) {
    TreeDescriber describer(ax);
    describer.visit(root, 0);
    return describer.finish();
}

}  // namespace quillmoor
