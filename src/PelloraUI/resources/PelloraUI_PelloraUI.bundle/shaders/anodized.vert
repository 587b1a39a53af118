// One triangle that covers the whole view, from the vertex index alone.
out vec2 pixel;
uniform vec2 viewSize;

void main()
{
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    pixel = vec2(corner.x, 1.0 - corner.y) * viewSize;
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
