#pragma once

// Host start-up of the tables: their bosses, the story's table list and the table utilities.
namespace TableHost {
void RegisterTableBosses();
}  // namespace TableHost
