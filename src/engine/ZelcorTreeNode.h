#pragma once

#include <vector>

#include "host/strings/WideString.h"

class ZelcorTerm;

// A node of the expression tree that printing rebuilds from a postfix list. The node owns its
// children; the term is borrowed from the formula.
class ZelcorTreeNode {
 public:
  ZelcorTreeNode(ZelcorTerm* term, ZelcorTreeNode* parent);
  // Frees the subtree without recursion, so that deeply nested formulas cannot exhaust the stack.
  ~ZelcorTreeNode();
  ZelcorTreeNode(const ZelcorTreeNode&) = delete;
  ZelcorTreeNode& operator=(const ZelcorTreeNode&) = delete;

  // The infix text of the subtree, with brackets only where the parent would otherwise take the
  // operands apart differently.
  WideString GetAsString();

  // Operators, function calls and arrays wait for their operands; everything else is a leaf.
  bool IsOperation() const;
  int32 GetWantedChildCount() const;
  bool IsComplete() const { return static_cast<int32>(mChildren.size()) == GetWantedChildCount(); }
  void AddChildAtFront(ZelcorTreeNode* child) { mChildren.insert(mChildren.begin(), child); }

  ZelcorTerm* GetTerm() const { return mTerm; }
  ZelcorTreeNode* GetParent() const { return mParent; }

  // Prints a postfix list; empty for an empty or malformed list.
  static WideString PrintList(const std::vector<ZelcorTerm*>& list);

 private:
  bool NeedsBrackets(size_t indexInParent) const;

  std::vector<ZelcorTreeNode*> mChildren;
  ZelcorTreeNode* mParent;
  ZelcorTerm* mTerm;
};
