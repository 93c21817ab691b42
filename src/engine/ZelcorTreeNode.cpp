#include "src/engine/ZelcorTreeNode.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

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
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%-.*g", precision, value);
    std::string text(buffer);
    // The parser expects "." whatever the locale.
    for (char& c : text) {
      if (c == ',') c = '.';
    }
    const WideString printed(text);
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

ZelcorTreeNode::~ZelcorTreeNode() {
  std::vector<ZelcorTreeNode*> pending;
  pending.swap(mChildren);
  while (!pending.empty()) {
    ZelcorTreeNode* node = pending.back();
    pending.pop_back();
    pending.insert(pending.end(), node->mChildren.begin(), node->mChildren.end());
    node->mChildren.clear();
    delete node;
  }
}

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
  // An explicit work list instead of recursion: each item is a text to append or a node to write.
  struct Item {
    const ZelcorTreeNode* node;
    WideString text;
    size_t index;  // the node's place among its parent's children
  };
  std::u32string out;
  std::vector<Item> work;
  work.push_back({this, WideString(), 0});
  std::vector<Item> parts;
  while (!work.empty()) {
    Item item = std::move(work.back());
    work.pop_back();
    if (item.node == nullptr) {
      out += item.text.GetChars();
      continue;
    }
    const ZelcorTreeNode* node = item.node;
    ZelcorTerm* term = node->mTerm;
    const std::vector<ZelcorTreeNode*>& children = node->mChildren;
    parts.clear();
    auto text = [&parts](const WideString& t) { parts.push_back({nullptr, t, 0}); };
    auto child = [&parts, &children](size_t i) { parts.push_back({children[i], WideString(), i}); };
    auto list = [&](const char* open, const char* close) {
      text(WideString(open));
      for (size_t i = 0; i < children.size(); ++i) {
        if (i > 0) text(WideString(","));
        child(i);
      }
      text(WideString(close));
    };
    if (term->GetType() == ZelcorTerm::kFunction) {
      text(term->GetAsString(0));
      list("(", ")");
    } else if (term->GetType() == ZelcorTerm::kArray) {
      list("{", "}");
    } else if (term->GetType() != ZelcorTerm::kOperator) {
      text(LeafText(term));
    } else {
      const WideString op = term->GetAsString(0);
      const bool bracket = node->NeedsBrackets(item.index);
      if (bracket) text(WideString("("));
      if (children.size() == 2) {
        child(0);
        text(op);
        child(1);
      } else if (children.size() == 1) {
        if (static_cast<ZelcorOperationTerm*>(term)->GetPlacement() == ZelcorTerm::kPlacementPrefix) {
          text(op);
          child(0);
        } else {
          child(0);
          text(op);
        }
      }
      if (bracket) text(WideString(")"));
    }
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) work.push_back(std::move(*it));
  }
  return WideString(out);
}

WideString ZelcorTreeNode::PrintList(const std::vector<ZelcorTerm*>& list) {
  if (list.empty()) return WideString();
  if (list.size() == 1) return ZelcorTreeNode(list[0], nullptr).GetAsString();

  // Every node without a parent starts a whole expression; the one met last (written first) is printed.
  std::vector<std::unique_ptr<ZelcorTreeNode>> roots;
  std::vector<ZelcorTreeNode*> treeStack;
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    while (!treeStack.empty() && treeStack.back()->IsComplete()) treeStack.pop_back();
    ZelcorTreeNode* parent = treeStack.empty() ? nullptr : treeStack.back();
    auto* node = new ZelcorTreeNode(*it, parent);
    if (node->IsOperation()) {
      if (parent != nullptr) {
        parent->AddChildAtFront(node);
      } else {
        roots.emplace_back(node);
      }
      treeStack.push_back(node);
    } else {
      if (parent == nullptr) {
        ZELCOR_LOG_FALSE("treeStack.size() > 0");
        delete node;
        return WideString();
      }
      parent->AddChildAtFront(node);
    }
  }
  return treeStack.empty() ? WideString() : treeStack.front()->GetAsString();
}
