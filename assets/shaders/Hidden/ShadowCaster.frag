#version 300 es
// Depth only.
void main() {}
