# Draws the editor logo (resources/thudvanelogotrimmed.png): the badge, the vane and the name in
# block letters, supersampled 4 x 4. Run with python3; it needs nothing beyond the standard library.
import zlib, struct
W, H, S = 574, 140, 4
glyphs = {
 'T': ["11111","00100","00100","00100","00100","00100","00100"],
 'H': ["10001","10001","10001","11111","10001","10001","10001"],
 'U': ["10001","10001","10001","10001","10001","10001","01110"],
 'D': ["11110","10001","10001","10001","10001","10001","11110"],
 'V': ["10001","10001","10001","10001","01010","01010","00100"],
 'A': ["01110","10001","10001","11111","10001","10001","10001"],
 'N': ["10001","11001","10101","10011","10001","10001","10001"],
 'E': ["11111","10000","10000","11110","10000","10000","11111"],
}
cyan=(0x4f,0xc3,0xd4); light=(0xe8,0xe6,0xdf); dark=(0x14,0x13,0x13)
def inside_badge(x,y):
    # rounded square 0..120 at y 10..130, radius 26
    x0,y0,x1,y1,r=6,10,126,130,26
    if x<x0 or x>x1 or y<y0 or y>y1: return False
    cx=min(max(x,x0+r),x1-r); cy=min(max(y,y0+r),y1-r)
    return (x-cx)**2+(y-cy)**2<=r*r
def inside_vane(x,y):
    # arrow-like vane: triangle pointing up with a notch
    def tri(ax,ay,bx,by,cx,cy):
        d=lambda px,py,qx,qy,rx,ry:(px-rx)*(qy-ry)-(qx-rx)*(py-ry)
        d1=d(x,y,ax,ay,bx,by);d2=d(x,y,bx,by,cx,cy);d3=d(x,y,cx,cy,ax,ay)
        return not ((d1<0 or d2<0 or d3<0) and (d1>0 or d2>0 or d3>0))
    return (tri(66,28,100,104,66,84) or tri(66,28,66,84,32,104))
def letter_pixel(x,y):
    cell=8; gap=3; x0=146; y0=42
    if y<y0 or y>=y0+7*cell: return False
    i=int((x-x0)//(5*cell+gap*4)) if x>=x0 else -1
    word="THUDVANE"
    if i<0 or i>=len(word): return False
    lx=x-x0-i*(5*cell+gap*4)
    if lx>=5*cell: return False
    g=glyphs[word[i]]
    return g[int((y-y0)//cell)][int(lx//cell)]=='1'
rows=[]
for y in range(H):
    row=bytearray([0])
    for x in range(W):
        acc=[0,0,0,0]
        for sy in range(S):
            for sx in range(S):
                px=x+(sx+0.5)/S; py=y+(sy+0.5)/S
                c=None
                if inside_badge(px,py): c=dark if inside_vane(px,py) else cyan
                elif letter_pixel(px,py): c=light
                if c: acc[0]+=c[0];acc[1]+=c[1];acc[2]+=c[2];acc[3]+=255
        n=S*S; a=acc[3]//n
        if a: row+=bytes([acc[0]*255//acc[3] if acc[3] else 0, acc[1]*255//acc[3], acc[2]*255//acc[3], a])
        else: row+=bytes([0,0,0,0])
    rows.append(bytes(row))
raw=b''.join(rows)
def chunk(t,d): return struct.pack('>I',len(d))+t+d+struct.pack('>I',zlib.crc32(t+d)&0xffffffff)
png=b'\x89PNG\r\n\x1a\n'+chunk(b'IHDR',struct.pack('>IIBBBBB',W,H,8,6,0,0,0))+chunk(b'IDAT',zlib.compress(raw,9))+chunk(b'IEND',b'')
import os; open(os.path.join(os.path.dirname(os.path.abspath(__file__)),'thudvanelogotrimmed.png'),'wb').write(png)
print(len(png))
