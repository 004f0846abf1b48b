// Keeps the shell library non-empty while it holds only headers.
