#pragma once

#include <vector>

#include <boost/container/small_vector.hpp>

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
  bool IsComplete() const { return static_cast<int32>(mChildren.size()) == mWanted; }
  void AddChildAtFront(ZelcorTreeNode* child) { mChildren.push_back(child); }

  ZelcorTerm* GetTerm() const { return mTerm; }
  ZelcorTreeNode* GetParent() const { return mParent; }

  // Prints a postfix list; empty for an empty or malformed list.
  static WideString PrintList(const std::vector<ZelcorTerm*>& list);

 private:
  bool NeedsBrackets(size_t indexInParent) const;

  // The i-th of n children; they are held last first, as they are added.
  const ZelcorTreeNode* Child(size_t i) const { return mChildren[mChildren.size() - 1 - i]; }

  // Operators have one or two operands: those fit in place.
  boost::container::small_vector<ZelcorTreeNode*, 2> mChildren;
  int32 mWanted;  // GetWantedChildCount, which printing asks for often
  ZelcorTreeNode* mParent;
  ZelcorTerm* mTerm;
};
