#pragma once

// Installs the host's command bosses and their factories; called once as the host starts.
void DefineCommandBosses();
