// Placeholder translation unit so the game target exists before its subsystems do.
