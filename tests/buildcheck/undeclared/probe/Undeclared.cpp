// A standalone function returning 2, named apart from declaredProbe.
int undeclaredProbe() { return 2; }
