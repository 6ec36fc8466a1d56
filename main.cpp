// quillmore: the desktop program. The window is built by the shell.
int main() { return 0; }
