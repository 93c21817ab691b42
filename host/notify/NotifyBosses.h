#pragma once

// Installs the subject and broadcast implementations and gives documents and workspaces their subjects;
// called once as the host starts, after the host's own bosses are defined.
void DefineNotifyBosses();
