// Placeholder until the terminal layer is written.
