/*
 * Takes delta memory from SmallBlocks and gives it back with its size.
 */
#include "host/db/UndoDelta.h"

#include "host/object/SmallBlocks.h"

void* UndoDelta::operator new(std::size_t size) { return SmallBlocks::Take(size); }

void UndoDelta::operator delete(void* memory, std::size_t size) { SmallBlocks::Give(memory, size); }
