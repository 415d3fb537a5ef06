// Placeholder until the terminal layer is written.
int main() {
  return 0;
}
