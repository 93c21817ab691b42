#include "src/engine/ZelcorTreeNode.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <boost/container/small_vector.hpp>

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

// Appends the shortest text that the parser reads back to the same double: the value's own seven-digit
// text when that is exact, else more digits, up to the 17 that always are. A whole number of up to seven
// digits prints exactly.
void AppendNumber(double value, std::u32string& out) {
  const bool whole = value > -1e7 && value < 1e7 && value == static_cast<double>(static_cast<int32>(value)) &&
                     !(value == 0 && std::signbit(value));
  char buffer[64];
  for (int precision = 7; precision <= 17; ++precision) {
    std::string printed;
    const char* text = buffer;
    size_t length = ZelcorNumberText::WriteGeneral(value, precision, buffer);
    if (length == 0) {
      printed = ZelcorNumberText::PrintGeneral(value, precision);
      text = printed.data();
      length = printed.size();
    }
    const size_t mark = out.size();
    for (size_t i = 0; i < length; ++i) out.push_back(static_cast<unsigned char>(text[i]));
    if (precision == 17 || whole || ZelcorNumberText::ConvertPrefix(out.data() + mark, length) == value) return;
    out.resize(mark);
  }
}

void AppendLeaf(ZelcorTerm* term, std::u32string& out) {
  if (term->GetType() == ZelcorTerm::kNumber) {
    const double value = static_cast<ZelcorNumberTerm*>(term)->GetValue();
    // Infinity has no printf form the parser reads back as a number.
    if (std::isinf(value) && value > 0) {
      out += U"1e999";
      return;
    }
    if (std::isfinite(value)) {
      AppendNumber(value, out);
      return;
    }
  }
  if (term->GetType() == ZelcorTerm::kAddress) {
    static_cast<ZelcorAddressTerm*>(term)->AppendText(&out);
    return;
  }
  out += term->GetAsString(0).GetChars();
}

// The operator's text as ZelcorOperatorTerm::GetAsString writes it.
void AppendOperator(const ZelcorOperatorTerm* term, std::u32string& out) {
  const UTF32TextChar op = term->GetOperator();
  if (const ZelcorOperatorInfo* info = ZelcorFindOperator(op)) {
    for (const char* c = info->mWritten; *c != '\0'; ++c) out.push_back(static_cast<unsigned char>(*c));
    return;
  }
  WideString text;
  text.Append(op);
  out += text.GetChars();
}

}  // namespace

ZelcorTreeNode::ZelcorTreeNode(ZelcorTerm* term, ZelcorTreeNode* parent) : mParent(parent), mTerm(term) {
  mWanted = GetWantedChildCount();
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
  if (mParent->mChildCount != 2) return false;
  if (indexInParent == 0) return parent->GetAssociativity() == ZelcorTerm::kAssociativityRight;
  return parent->GetAssociativity() == ZelcorTerm::kAssociativityLeft;
}

WideString ZelcorTreeNode::GetAsString() {
  // An explicit work list instead of recursion: each item is a node to write, a character or the
  // operator text of a node, appended to one buffer in order. A node writes what comes first in its
  // text at once and lists the rest, the last first.
  enum Kind : uint8_t { kNode, kCharacter, kOperatorText };
  struct Item {
    const ZelcorTreeNode* node;
    size_t index;  // the node's place among its parent's children
    char32_t character;
    Kind kind;
  };
  std::u32string out;
  out.reserve(64);
  boost::container::small_vector<Item, 32> work;
  work.push_back({this, 0, 0, kNode});
  auto character = [&work](char32_t c) { work.push_back({nullptr, 0, c, kCharacter}); };
  auto child = [&work](const ZelcorTreeNode* node, size_t i) { work.push_back({node, i, 0, kNode}); };
  auto list = [&](const ZelcorTreeNode* node, char32_t open, char32_t close) {
    out.push_back(open);
    character(close);
    // Listed in order, then turned round.
    const size_t mark = work.size();
    size_t i = 0;
    for (const ZelcorTreeNode* c = node->mFirstChild; c != nullptr; c = c->mNextSibling, ++i) {
      if (i > 0) character(U',');
      child(c, i);
    }
    std::reverse(work.begin() + static_cast<std::ptrdiff_t>(mark), work.end());
  };
  while (!work.empty()) {
    const Item item = work.back();
    work.pop_back();
    if (item.kind == kCharacter) {
      out.push_back(item.character);
      continue;
    }
    const ZelcorTreeNode* node = item.node;
    ZelcorTerm* term = node->mTerm;
    if (item.kind == kOperatorText) {
      AppendOperator(static_cast<ZelcorOperatorTerm*>(term), out);
      continue;
    }
    const int32 type = term->GetType();
    if (type == ZelcorTerm::kFunction) {
      out += term->GetAsString(0).GetChars();
      list(node, U'(', U')');
    } else if (type == ZelcorTerm::kArray) {
      list(node, U'{', U'}');
    } else if (type != ZelcorTerm::kOperator) {
      AppendLeaf(term, out);
    } else {
      auto* op = static_cast<ZelcorOperatorTerm*>(term);
      if (node->NeedsBrackets(item.index)) {
        out.push_back(U'(');
        character(U')');
      }
      const ZelcorTreeNode* first = node->mFirstChild;
      if (node->mChildCount == 2) {
        child(first->mNextSibling, 1);
        work.push_back({node, 0, 0, kOperatorText});
        child(first, 0);
      } else if (node->mChildCount == 1) {
        if (op->GetPlacement() == ZelcorTerm::kPlacementPrefix) {
          AppendOperator(op, out);
        } else {
          work.push_back({node, 0, 0, kOperatorText});
        }
        child(first, 0);
      }
    }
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
