// The run-time's services that the environment uses, registered once per process: the codec
// families, the value layer and the encoding-details tracer. (Kept free of Qt: the codec
// headers use words that Qt defines as macros.)
#pragma once

// Runs before the first compile (the control table copies the families' encoding functions as
// it is built) and before the first run-time context is set up. Any thread; once.
void registerRuntimeServices();
