#pragma once

#include <vector>

#include "host/strings/WideString.h"

class ZelcorTerm;

// A node of the expression tree that printing rebuilds from a postfix list. The nodes of a tree live
// side by side in one vector of the print, so that a tree of any depth is freed without recursion; a
// node lists its children, and the term is borrowed from the formula.
class ZelcorTreeNode {
 public:
  ZelcorTreeNode(ZelcorTerm* term, ZelcorTreeNode* parent);
  ZelcorTreeNode(const ZelcorTreeNode&) = delete;
  ZelcorTreeNode& operator=(const ZelcorTreeNode&) = delete;
  ZelcorTreeNode(ZelcorTreeNode&&) = default;
  ZelcorTreeNode& operator=(ZelcorTreeNode&&) = default;

  // The infix text of the subtree, with brackets only where the parent would otherwise take the
  // operands apart differently.
  WideString GetAsString();

  // Operators, function calls and arrays wait for their operands; everything else is a leaf.
  bool IsOperation() const;
  int32 GetWantedChildCount() const;
  bool IsComplete() const { return mChildCount == mWanted; }
  void AddChildAtFront(ZelcorTreeNode* child) {
    child->mNextSibling = mFirstChild;
    mFirstChild = child;
    ++mChildCount;
  }

  ZelcorTerm* GetTerm() const { return mTerm; }
  ZelcorTreeNode* GetParent() const { return mParent; }

  // Prints a postfix list; empty for an empty or malformed list.
  static WideString PrintList(const std::vector<ZelcorTerm*>& list);

 private:
  bool NeedsBrackets(size_t indexInParent) const;

  // The children in order, each linking to the next; they live in the same vector as their parent.
  ZelcorTreeNode* mFirstChild = nullptr;
  ZelcorTreeNode* mNextSibling = nullptr;
  int32 mChildCount = 0;
  int32 mWanted;  // GetWantedChildCount, which printing asks for often
  ZelcorTreeNode* mParent;
  ZelcorTerm* mTerm;
};
