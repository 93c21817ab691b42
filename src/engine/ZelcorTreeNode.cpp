#include "src/engine/ZelcorTreeNode.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "src/common/ZelcorLog.h"
#include "src/engine/ZelcorTypes.h"

namespace {

// Binding strength for printing, doubled so that the postfix "%" can sit between the signs and the
// power: it applies to the operand right before it, as the parser reads it.
// Wide enough for any precedence a stored operator may carry.
int64 PrintPrecedence(const ZelcorOperationTerm* op) {
  const int64 signPrecedence = ZelcorFindOperator(UTF32TextChar(U'M'))->mPrecedence;
  if (op->GetPlacement() == ZelcorTerm::kPlacementPostfix) return 2 * signPrecedence - 1;
  return 2 * static_cast<int64>(op->GetPrecedence());
}

// The shortest text that the parser reads back to the same double: the value's own seven-digit text
// when that is exact, else more digits, up to the 17 that always are.
WideString NumberText(double value) {
  for (int precision = 7; precision <= 17; ++precision) {
    WideString printed = ZelcorNumberText::GeneralText(value, precision);
    if (precision == 17 || ZelcorNumberText::ConvertPrefix(printed) == value) return printed;
  }
  return WideString();
}

WideString LeafText(ZelcorTerm* term) {
  if (term->GetType() == ZelcorTerm::kNumber) {
    const double value = static_cast<ZelcorNumberTerm*>(term)->GetValue();
    // Infinity has no printf form the parser reads back as a number.
    if (std::isinf(value) && value > 0) return WideString("1e999");
    if (std::isfinite(value)) return NumberText(value);
  }
  return term->GetAsString(0);
}

}  // namespace

ZelcorTreeNode::ZelcorTreeNode(ZelcorTerm* term, ZelcorTreeNode* parent) : mParent(parent), mTerm(term) {}

bool ZelcorTreeNode::IsOperation() const {
  const int32 type = mTerm->GetType();
  return type == ZelcorTerm::kOperator || type == ZelcorTerm::kFunction || type == ZelcorTerm::kArray;
}

int32 ZelcorTreeNode::GetWantedChildCount() const {
  if (!IsOperation()) return 0;
  const int32 arity = static_cast<ZelcorOperationTerm*>(mTerm)->GetArity();
  return arity > 0 ? arity : 0;
}

bool ZelcorTreeNode::NeedsBrackets(size_t indexInParent) const {
  if (mParent == nullptr || mTerm->GetType() != ZelcorTerm::kOperator ||
      mParent->mTerm->GetType() != ZelcorTerm::kOperator) {
    return false;
  }
  auto* parent = static_cast<ZelcorOperationTerm*>(mParent->mTerm);
  const int64 own = PrintPrecedence(static_cast<ZelcorOperationTerm*>(mTerm));
  const int64 outer = PrintPrecedence(parent);
  if (outer != own) return outer > own;
  // Equal strength: the operand on the side against the parent's associativity needs brackets to
  // stay where it is (1-(2-3), (2^3)^2).
  if (mParent->mChildren.size() != 2) return false;
  if (indexInParent == 0) return parent->GetAssociativity() == ZelcorTerm::kAssociativityRight;
  return parent->GetAssociativity() == ZelcorTerm::kAssociativityLeft;
}

WideString ZelcorTreeNode::GetAsString() {
  // An explicit work list instead of recursion: each item is a node to write, a fixed text or the
  // operator text of a node, appended to one buffer in order.
  struct Item {
    const ZelcorTreeNode* node;
    const char* literal;  // when set, the text to append
    bool operatorText;    // when set, the node's operator is appended
    size_t index;         // the node's place among its parent's children
  };
  std::u32string out;
  out.reserve(64);
  boost::container::small_vector<Item, 32> work;
  work.push_back({this, nullptr, false, 0});
  std::vector<Item> parts;  // a node's pieces; small_vector here trips a false overflow warning
  parts.reserve(16);
  auto append = [&out](const WideString& text) { out += text.GetChars(); };
  while (!work.empty()) {
    const Item item = work.back();
    work.pop_back();
    if (item.literal != nullptr) {
      for (const char* c = item.literal; *c != '\0'; ++c) out.push_back(static_cast<unsigned char>(*c));
      continue;
    }
    const ZelcorTreeNode* node = item.node;
    ZelcorTerm* term = node->mTerm;
    if (item.operatorText) {
      append(term->GetAsString(0));
      continue;
    }
    const auto& children = node->mChildren;
    parts.clear();
    auto text = [&parts](const char* t) { parts.push_back({nullptr, t, false, 0}); };
    auto child = [&parts, &children](size_t i) { parts.push_back({children[i], nullptr, false, i}); };
    auto list = [&](const char* open, const char* close) {
      text(open);
      for (size_t i = 0; i < children.size(); ++i) {
        if (i > 0) text(",");
        child(i);
      }
      text(close);
    };
    if (term->GetType() == ZelcorTerm::kFunction) {
      // Nothing is pending before this node's own text, so it goes out at once.
      append(term->GetAsString(0));
      list("(", ")");
    } else if (term->GetType() == ZelcorTerm::kArray) {
      list("{", "}");
    } else if (term->GetType() != ZelcorTerm::kOperator) {
      append(LeafText(term));
    } else {
      const Item op{node, nullptr, true, 0};
      const bool bracket = node->NeedsBrackets(item.index);
      if (bracket) text("(");
      if (children.size() == 2) {
        child(0);
        parts.push_back(op);
        child(1);
      } else if (children.size() == 1) {
        if (static_cast<ZelcorOperationTerm*>(term)->GetPlacement() == ZelcorTerm::kPlacementPrefix) {
          parts.push_back(op);
          child(0);
        } else {
          child(0);
          parts.push_back(op);
        }
      }
      if (bracket) text(")");
    }
    work.insert(work.end(), parts.rbegin(), parts.rend());
  }
  return WideString(std::move(out));
}

WideString ZelcorTreeNode::PrintList(const std::vector<ZelcorTerm*>& list) {
  if (list.empty()) return WideString();
  if (list.size() == 1) return ZelcorTreeNode(list[0], nullptr).GetAsString();

  // Every node without a parent starts a whole expression; the one met last (written first) is printed.
  // Reserved, so that the nodes never move while others point at them.
  std::vector<ZelcorTreeNode> nodes;
  nodes.reserve(list.size());
  boost::container::small_vector<ZelcorTreeNode*, 16> treeStack;
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    while (!treeStack.empty() && treeStack.back()->IsComplete()) treeStack.pop_back();
    ZelcorTreeNode* parent = treeStack.empty() ? nullptr : treeStack.back();
    if (!nodes.emplace_back(*it, parent).IsOperation() && parent == nullptr) {
      ZELCOR_LOG_FALSE("treeStack.size() > 0");
      return WideString();
    }
    ZelcorTreeNode* node = &nodes.back();
    if (parent != nullptr) parent->AddChildAtFront(node);
    if (node->IsOperation()) treeStack.push_back(node);
  }
  return treeStack.empty() ? WideString() : treeStack.front()->GetAsString();
}
