// A standalone function that returns 1 and needs no header.
int declaredProbe() { return 1; }
