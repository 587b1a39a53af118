// The anodized finish: a brushed sheen over the control's own colour, a soft band of
// light that drifts with time and leans with the tilt, clipped to the control's shape.
in vec2 pixel;
out vec4 fragColor;

layout(std140) uniform PelloraAnodizedUniforms {
    vec2 size;
    vec2 origin;
    vec2 tilt;
    vec2 range;
    vec4 cardExtent;
    float cornerRadius;
    float scale;
    float time;
    float kindCode;
    float reserved;
    float isRounded;
};

float roundedBoxDistance(vec2 p, vec2 halfSize, float radius)
{
    vec2 q = abs(p) - halfSize + vec2(radius);
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
}

void main()
{
    vec2 centre = size * 0.5;
    float radius = isRounded > 0.5 ? cornerRadius : size.y * 0.5;
    float inside = clamp(0.5 - roundedBoxDistance(pixel - centre, centre, radius) * scale, 0.0, 1.0);

    // Where along the diagonal this point lies, in the window, so neighbouring controls
    // share one sweep of light.
    vec2 extent = cardExtent.x > 0.0 ? cardExtent.xy : size;
    vec2 p = (pixel + origin) / max(extent, vec2(1.0));
    float along = dot(p, normalize(vec2(0.8, 0.6))) + tilt.x * 0.15 + tilt.y * 0.1;
    float phase = fract(time / 12.0);
    float band = along - mix(range.x, range.y, 0.5 + 0.5 * sin(phase * 6.2831853));
    float sheen = exp(-band * band * 18.0) * 0.32;
    float grain = sin((pixel.x + pixel.y * 0.35) * 2.4) * 0.015;
    // A thin bright rim along the edge.
    float edge = (1.0 - smoothstep(0.0, 1.5, -roundedBoxDistance(pixel - centre, centre, radius))) * 0.18;
    float strength = (kindCode > 1.5 ? 1.0 : 0.8) * (sheen + grain + edge);
    fragColor = vec4(vec3(1.0), clamp(strength, 0.0, 1.0)) * inside;
}
