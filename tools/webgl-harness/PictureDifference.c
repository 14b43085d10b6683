// How far two pictures of one size differ: the mean difference of their channels, and the share of
// pixels where some channel differs by more than 16.
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  int width, height, otherWidth, otherHeight, channels;
  unsigned char* a = stbi_load(argv[1], &width, &height, &channels, 3);
  unsigned char* b = stbi_load(argv[2], &otherWidth, &otherHeight, &channels, 3);
  if (!a || !b || width != otherWidth || height != otherHeight) {
    printf("the pictures are not of one size\n");
    return 1;
  }
  const long pixels = (long)width * height;
  long off = 0;
  double sum = 0;
  for (long i = 0; i < pixels; ++i) {
    int largest = 0;
    for (int k = 0; k < 3; ++k) {
      const int d = abs(a[i * 3 + k] - b[i * 3 + k]);
      sum += d;
      if (d > largest) largest = d;
    }
    off += largest > 16;
  }
  printf("%dx%d: mean difference %.3f, pixels off by more than 16: %ld (%.3f%%)\n", width, height,
         sum / (3.0 * pixels), off, 100.0 * off / pixels);
  return 0;
}
